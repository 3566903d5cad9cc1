#include "game/menus/ui_daily_page.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/http/http_client.h"
#include "engine/http/http_service.h"
#include "engine/ui/label.h"
#include "game/highscores/daily_progress.h"
#include "game/highscores/global_highscores.h"
#include "game/replay/round_recorder.h"

namespace game {
namespace {

void SetText(engine::Label* label, std::string text) {
    if (label) label->text = std::move(text);
}

}  // namespace

void UIDailyPage::ApplySettings(const LeaderboardSettings& settings) {
    webURL = settings.webURL;
    privateCode = settings.privateCode;
    publicCode = settings.publicCode;
}

std::string UIDailyPage::Fill(std::string caption, std::string_view name, std::string_view value) {
    const std::string token = "{" + std::string(name) + "}";
    for (std::size_t at = caption.find(token); at != std::string::npos; at = caption.find(token, at + value.size()))
        caption.replace(at, token.size(), value);
    return caption;
}

std::string UIDailyPage::DateCaption(std::string_view day, const Captions& captions) {
    const std::optional<std::chrono::sys_days> number = DailyProgress::DayOf(day);
    if (!number) return std::string(day);
    const std::chrono::year_month_day date(*number);
    std::string caption = Fill(captions.date, "day", std::to_string(static_cast<unsigned>(date.day())));
    caption = Fill(std::move(caption), "month", captions.months[static_cast<unsigned>(date.month()) - 1]);
    return Fill(std::move(caption), "year", std::to_string(static_cast<int>(date.year())));
}

void UIDailyPage::OnEnabled() {
    ShowAsking();
    StartRoutine("KeepTicket", KeepTicket());
}

void UIDailyPage::OnDisabled() {
    StopRoutine("KeepTicket");
    StopRoutine("ReadBoard");
}

std::shared_ptr<engine::HttpRequest> UIDailyPage::Get(const std::string& address) const {
    const engine::HttpService* service = GetWorld().FindFirst<engine::HttpService>();
    if (!service || !service->client || webURL.empty()) return nullptr;
    return service->client->Get(address);
}

void UIDailyPage::PollClient() const {
    const engine::HttpService* service = GetWorld().FindFirst<engine::HttpService>();
    if (service && service->client) service->client->Poll();
}

engine::Routine UIDailyPage::KeepTicket() {
    for (;;) {
        // The address carries the write code, so it is never written to the log.
        const std::shared_ptr<engine::HttpRequest> request = Get(webURL + privateCode + "/ticket/?daily=1");
        while (request && !request->IsDone()) {
            PollClient();
            if (request->IsDone()) break;
            co_await engine::WaitFrame{};
        }
        RoundRecorder* recorder = GetWorld().FindFirst<RoundRecorder>();
        std::optional<DailyTicket> ticket;
        if (request && request->Error().empty() && recorder)
            ticket = DailyTicket::Parse(request->ResponseText(), recorder->wallClock());
        if (!ticket) {
            if (ticket_ || day_.empty()) GetWorld().GetLog().Info("No ticket for the day's round; it is shown as unavailable");
            ticket_.reset();
            ShowUnavailable();
        } else {
            const bool newDay = ticket->day != day_;
            day_ = ticket->day;
            const bool wasAvailable = ticket_.has_value();
            ticket_ = std::move(ticket);
            ShowDay();
            if (newDay || !wasAvailable) StartRoutine("ReadBoard", ReadBoard(day_));
        }
        co_await engine::WaitSeconds{ticket_ ? RoundTicket::RefreshSeconds : RetrySeconds};
    }
}

engine::Routine UIDailyPage::ReadBoard(std::string day) {
    const std::shared_ptr<engine::HttpRequest> request = Get(webURL + publicCode + "/daily/" + day + "/");
    while (request && !request->IsDone()) {
        PollClient();
        if (request->IsDone()) break;
        co_await engine::WaitFrame{};
    }
    if (request && request->Error().empty() && request->StatusCode() == 200) {
        ShowBoard(request->ResponseText());
    } else {
        ShowBoard(std::nullopt);
    }
}

bool UIDailyPage::HandOverTicket() {
    RoundRecorder* recorder = GetWorld().FindFirst<RoundRecorder>();
    if (recorder && ticket_ && ticket_->ticket.FreshAt(recorder->wallClock())) {
        recorder->TakeDailyTicket(*ticket_);
        // A ticket serves one round: the next time the page shows, it asks for another.
        ticket_.reset();
        return true;
    }
    ticket_.reset();
    ShowAsking();
    StopRoutine("KeepTicket");
    StartRoutine("KeepTicket", KeepTicket());
    return false;
}

void UIDailyPage::ShowAsking() {
    SetText(message, captions.asking);
    if (message) message->Object().SetActive(true);
    if (play) play->SetActive(false);
    SetText(dateLabel, day_.empty() ? std::string() : DateCaption(day_, captions));
    SetText(bestLabel, "");
    SetText(streakLabel, "");
    // The message takes the board's place; the board is read again with the next ticket.
    SetText(ranks, "");
    SetText(names, "");
    SetText(scores, "");
}

void UIDailyPage::ShowUnavailable() {
    SetText(message, captions.unavailable);
    if (message) message->Object().SetActive(true);
    if (play) play->SetActive(false);
    SetText(dateLabel, "");
    SetText(bestLabel, "");
    SetText(streakLabel, "");
    SetText(names, "");
    SetText(scores, "");
    day_.clear();
}

void UIDailyPage::ShowDay() {
    engine::World& world = GetWorld();
    if (message) message->Object().SetActive(false);
    if (play) play->SetActive(true);
    SetText(dateLabel, DateCaption(day_, captions));
    const std::optional<int> best = DailyProgress::BestOn(world, day_);
    SetText(bestLabel, best ? Fill(captions.best, "score", std::to_string(*best)) : captions.notPlayed);
    const int streak = DailyProgress::StreakOn(world, day_);
    SetText(streakLabel, streak == 0   ? captions.streakNone
                         : streak == 1 ? captions.streakOne
                                       : Fill(captions.streakMany, "days", std::to_string(streak)));
}

void UIDailyPage::ShowBoard(std::optional<std::string_view> answer) {
    const std::vector<Highscore> board = answer ? GlobalHighscores::ParseBoard(*answer) : std::vector<Highscore>{};
    if (board.empty()) {
        SetText(ranks, "");
        SetText(names, answer ? captions.boardEmpty : captions.boardUnread);
        SetText(scores, "");
        return;
    }
    // Three columns, so that a long name never pushes its rank onto a line of its own.
    std::string rankLines, nameLines, scoreLines;
    for (std::size_t index = 0; index < board.size() && index < TopCount; ++index) {
        if (index > 0) {
            rankLines += '\n';
            nameLines += '\n';
            scoreLines += '\n';
        }
        rankLines += std::to_string(index + 1) + ".";
        nameLines += board[index].username;
        scoreLines += std::to_string(board[index].score);
    }
    SetText(ranks, std::move(rankLines));
    SetText(names, std::move(nameLines));
    SetText(scores, std::move(scoreLines));
}

void UIPlayDaily::OnButtonClicked() {
    if (page && page->HandOverTicket()) AfterButtonClicked();
}

}  // namespace game
