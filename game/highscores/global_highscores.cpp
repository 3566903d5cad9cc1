#include "game/highscores/global_highscores.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "engine/core/world.h"
#include "engine/http/http_client.h"
#include "engine/http/http_service.h"
#include "engine/storage/preferences.h"

namespace game {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator, bool dropEmpty) {
    std::vector<std::string_view> pieces;
    while (true) {
        const std::size_t end = text.find(separator);
        const std::string_view piece = text.substr(0, end);
        if (!piece.empty() || !dropEmpty) pieces.push_back(piece);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return pieces;
}

}  // namespace

void GlobalHighscores::ApplySettings(const LeaderboardSettings& settings) {
    webURL = settings.webURL;
    privateCode = settings.privateCode;
    publicCode = settings.publicCode;
}

void GlobalHighscores::OnCreate() {
    refusalNotice_ = GetWorld().Prefs().GetString(RefusalPreferenceKey);
    if (downloadable) StartRoutine("DownloadHighscoresFromDatabase", DownloadHighscoresFromDatabase());
}

void GlobalHighscores::OnFirstFrame() {
    // By now the scene has given this component its address; scores left over from earlier
    // rounds go out first.
    LoadPending();
    if (!pending_.entries.empty()) StartUploads();
}

void GlobalHighscores::LoadPending() {
    if (pendingLoaded_) return;
    pendingLoaded_ = true;
    if (std::optional<PendingScores> stored = PendingScores::Load(GetWorld())) {
        pending_ = std::move(*stored);
    } else {
        pendingStorable_ = false;
    }
}

void GlobalHighscores::StorePending() {
    // Without a data directory the list lives only as long as this component.
    if (pendingStorable_ && !GetWorld().DataDirectory().empty()) PendingScores::Store(GetWorld(), pending_);
}

void GlobalHighscores::AddNewHighscore(const std::string& username, int score) {
    Queue({PendingScores::NewRoundId(), username, score, {}, {}});
}

void GlobalHighscores::AddNewRound(const std::string& username, int score, std::string record, std::string ticket) {
    Queue({PendingScores::NewRoundId(), username, score, std::move(record), std::move(ticket)});
}

void GlobalHighscores::Queue(PendingScores::Entry entry) {
    LoadPending();
    pending_.entries.push_back(std::move(entry));
    // Rounds' records make the list's size count as well as its length; the round just finished
    // is kept whatever it takes (a record is far below the file's limit).
    while (pending_.entries.size() > 1 && (pending_.entries.size() > PendingScores::MaximumEntries ||
                                           PendingScores::Encode(pending_).size() > PendingScores::MaximumFileBytes)) {
        const PendingScores::Entry& oldest = pending_.entries.front();
        GetWorld().GetLog().Error("Too many scores are waiting for the leaderboard; the oldest (" +
                                  std::to_string(oldest.score) + ") is given up");
        pending_.entries.erase(pending_.entries.begin());
    }
    StorePending();
    StartUploads();
}

void GlobalHighscores::StartUploads() {
    // A pass already running takes the new score too, after the ones before it; a timed retry
    // waiting is overtaken, since the round just finished gives a reason to try now.
    if (IsRoutineRunning("UploadNewHighscore")) return;
    StopRoutine("RetryUploads");
    StartRoutine("UploadNewHighscore", UploadNewHighscore());
}

void GlobalHighscores::DownloadHighscores() {
    StopRoutine("RetryDownload");
    StartRoutine("DownloadHighscoresFromDatabase", DownloadHighscoresFromDatabase());
}

std::shared_ptr<engine::HttpClient> GlobalHighscores::FindClient() const {
    const engine::HttpService* service = GetWorld().FindFirst<engine::HttpService>();
    return service ? service->client : nullptr;
}

bool GlobalHighscores::FallsBackToPlainAdd(const engine::HttpRequest& request, const PendingScores::Entry& entry) {
    if (entry.record.empty()) return false;
    switch (request.StatusCode()) {
        // A service that speaks only the plain exchange knows no such request (404), not for this
        // method (405), or not at all (501); one from before rounds were sent refuses any body it
        // was not made for as too large (a record is far below the limit of one that takes them).
        case 404:
        case 405:
        case 413:
        case 501:
        // A board that plays another version of the game cannot play this round; an open board
        // takes the bare score, and a verified one refuses it, which the player is then told.
        case 422: return true;
        default: return false;
    }
}

std::string GlobalHighscores::RefusalNoticeText(int score, long status, std::string_view reason) {
    constexpr std::string_view replayPrefix = "replay refused: ";
    if (reason.starts_with(replayPrefix)) reason.remove_prefix(replayPrefix.size());
    std::string advice;
    if (status == 422) {
        advice = "Update the game (reload the page) to send your next rounds.";
    } else if (reason.find("name") != std::string_view::npos) {
        advice = "Choose another name on the Highscores page, then play again.";
    } else {
        advice = "Play another round to try again.";
    }
    return "The world board did not take your score of " + std::to_string(score) + ": " + std::string(reason) +
           ". It is kept on this phone. " + advice;
}

void GlobalHighscores::SetRefusalNotice(const std::string& notice) {
    if (refusalNotice_ == notice) return;
    refusalNotice_ = notice;
    // Kept in the preferences, so that the world tab of a later screen (or a later visit) still
    // tells it after the post-round screen that heard it is gone.
    GetWorld().Prefs().SetString(RefusalPreferenceKey, notice);
    ++boardRevision_;
}

bool GlobalHighscores::IsWorthRetrying(const engine::HttpRequest& request) {
    const long status = request.StatusCode();
    return status == 0 || status == 408 || status == 429 || status >= 500;
}

std::string GlobalHighscores::RefusalReason(const engine::HttpRequest& request) {
    constexpr std::size_t longest = 160;
    std::string_view line = request.ResponseText();
    line = line.substr(0, line.find('\n'));
    if (line.ends_with('\r')) line.remove_suffix(1);
    std::string reason;
    for (const char character : line.substr(0, longest)) {
        // The answer comes from the network: nothing in it may forge a log line of its own.
        reason += character >= ' ' && character <= '~' ? character : '?';
    }
    while (!reason.empty() && reason.back() == ' ') reason.pop_back();
    return reason.empty() ? request.Error() : reason;
}

void GlobalHighscores::SetUnreachable(bool unreachable) {
    boardUnreachable_ = unreachable;
    ++boardRevision_;
}

void GlobalHighscores::FormatHighscores(std::string_view textStream) {
    highscores_ = ParseBoard(textStream);
    ++boardRevision_;
}

std::shared_ptr<engine::HttpRequest> GlobalHighscores::Send(engine::HttpClient& client, const PendingScores::Entry& entry) const {
    const std::string name = engine::HttpClient::EscapePathSegment(entry.name);
    if (entry.record.empty())
        return client.Get(webURL + privateCode + "/add/" + name + "/" + std::to_string(entry.score) + "?round=" + entry.roundId);
    std::string url = webURL + privateCode + "/replay/" + name + "?round=" + entry.roundId;
    if (!entry.ticket.empty()) url += "&ticket=" + entry.ticket;
    return client.Post(url, entry.record, "application/octet-stream");
}

engine::Routine GlobalHighscores::UploadNewHighscore() {
    engine::Log& log = GetWorld().GetLog();
    const std::shared_ptr<engine::HttpClient> client = FindClient();
    if (!client || webURL.empty()) {
        log.Error(std::string("Error uploading ") +
                  (client ? "the leaderboard address is not set" : "there is no HTTP client"));
        co_return;
    }
    bool taken = false;
    while (!pending_.entries.empty()) {
        const PendingScores::Entry entry = pending_.entries.front();
        // The address carries the write code, so it is never written to the log.
        const std::shared_ptr<engine::HttpRequest> request = Send(*client, entry);
        while (true) {
            client->Poll();
            if (request->IsDone()) break;
            co_await engine::WaitFrame{};
        }
        if (!request->Error().empty() && IsWorthRetrying(*request) && !FallsBackToPlainAdd(*request, entry)) {
            log.Error("Error uploading " + request->Error());
            log.Info("The score waits and is sent again in " + std::to_string(static_cast<int>(uploadRetryDelay_)) +
                     " s");
            StartRoutine("RetryUploads", RetryUploads(uploadRetryDelay_));
            uploadRetryDelay_ = std::min(uploadRetryDelay_ * 2, LongestRetryDelay);
            co_return;
        }
        // Scores only join at the back, so the one sent is still the first, unless the list
        // overflowed meanwhile and gave it up.
        PendingScores::Entry* sent = !pending_.entries.empty() && pending_.entries.front().roundId == entry.roundId
                                         ? &pending_.entries.front()
                                         : nullptr;
        const long status = request->StatusCode();
        if (request->Error().empty()) {
            log.Info("Upload Succesful");
            taken = true;
            // A later round taken: the refusal told before is old news.
            SetRefusalNotice({});
        } else if (sent && FallsBackToPlainAdd(*request, entry)) {
            log.Info("The leaderboard does not take this round (" + RefusalReason(*request) + "); the score is sent alone");
            sent->record.clear();
            sent->ticket.clear();
            StorePending();
            continue;
        } else {
            log.Error("Error uploading " + request->Error());
            log.Error("The leaderboard refused the score " + std::to_string(entry.score) + " (" + RefusalReason(*request) +
                      "); it is not sent again");
            SetRefusalNotice(RefusalNoticeText(entry.score, status, RefusalReason(*request)));
        }
        if (sent) pending_.entries.erase(pending_.entries.begin());
        StorePending();
    }
    uploadRetryDelay_ = FirstRetryDelay;
    // A board already read (or about to be) should show the scores that have just arrived.
    if (taken && (downloadable || highscores_ || boardUnreachable_)) DownloadHighscores();
}

engine::Routine GlobalHighscores::RetryUploads(double delay) {
    co_await engine::WaitSeconds{delay};
    StartRoutine("UploadNewHighscore", UploadNewHighscore());
}

engine::Routine GlobalHighscores::RetryDownload(double delay) {
    co_await engine::WaitSeconds{delay};
    StartRoutine("DownloadHighscoresFromDatabase", DownloadHighscoresFromDatabase());
}

engine::Routine GlobalHighscores::DownloadHighscoresFromDatabase() {
    engine::Log& log = GetWorld().GetLog();
    const std::shared_ptr<engine::HttpClient> client = FindClient();
    if (!client || webURL.empty()) {
        log.Error(client ? "The leaderboard address is not set" : "There is no HTTP client");
        co_return;
    }
    const std::shared_ptr<engine::HttpRequest> request = client->Get(webURL + publicCode + "/pipe/");
    while (true) {
        client->Poll();
        if (request->IsDone()) break;
        co_await engine::WaitFrame{};
    }
    if (request->Error().empty()) {
        downloadRetryDelay_ = FirstRetryDelay;
        boardUnreachable_ = false;
        FormatHighscores(request->ResponseText());
        co_return;
    }
    log.Error(request->Error());
    SetUnreachable(true);
    if (!IsWorthRetrying(*request)) co_return;
    StartRoutine("RetryDownload", RetryDownload(downloadRetryDelay_));
    downloadRetryDelay_ = std::min(downloadRetryDelay_ * 2, LongestRetryDelay);
}

std::vector<Highscore> GlobalHighscores::ParseBoard(std::string_view textStream) {
    const std::vector<std::string_view> lines = Split(textStream, '\n', true);
    std::vector<Highscore> board(lines.size());
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::vector<std::string_view> fields = Split(lines[index], '|', false);
        if (fields.size() < 2) break;
        std::int32_t score = 0;
        const std::string_view text = fields[1];
        const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), score);
        if (text.empty() || status != std::errc() || end != text.data() + text.size()) break;
        board[index] = Highscore(std::string(fields[0]), score);
    }
    return board;
}

}  // namespace game
