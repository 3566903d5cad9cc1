#include "game/highscores/board_replays.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "engine/core/world.h"
#include "engine/http/http_client.h"
#include "engine/http/http_service.h"
#include "game/highscores/global_highscores.h"

namespace game {

std::vector<BoardReplays::Entry> BoardReplays::Parse(std::string_view text) {
    std::vector<Entry> entries;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::size_t first = line.find('|');
        if (first == std::string_view::npos) break;
        const std::string_view rest = line.substr(first + 1);
        const std::size_t second = rest.find('|');
        const std::string_view scoreText = rest.substr(0, second);
        int score = 0;
        const auto [scoreEnd, status] = std::from_chars(scoreText.data(), scoreText.data() + scoreText.size(), score);
        if (scoreText.empty() || status != std::errc() || scoreEnd != scoreText.data() + scoreText.size()) break;
        // The fields after the score: the round id, the version, then marks (any this game does
        // not know are passed over, for a board newer than the game).
        std::vector<std::string_view> fields;
        for (std::string_view after = second == std::string_view::npos ? std::string_view() : rest.substr(second + 1);;) {
            const std::size_t bar = after.find('|');
            fields.push_back(after.substr(0, bar));
            if (bar == std::string_view::npos) break;
            after = after.substr(bar + 1);
        }
        const std::string_view roundId = second == std::string_view::npos ? std::string_view() : fields.front();
        const bool offline = !roundId.empty() && std::find(fields.begin() + std::min<std::size_t>(2, fields.size()),
                                                            fields.end(), std::string_view("offline")) != fields.end();
        entries.push_back({std::string(line.substr(0, first)), score, std::string(roundId), offline});
    }
    return entries;
}

std::string BoardReplays::RoundIdFor(std::size_t index, const std::string& name, int score) const {
    if (index >= entries_.size()) return {};
    const Entry& entry = entries_[index];
    return entry.name == name && entry.score == score ? entry.roundId : std::string();
}

bool BoardReplays::PlayedOfflineFor(std::size_t index, const std::string& name, int score) const {
    return !RoundIdFor(index, name, score).empty() && entries_[index].playedOffline;
}

void BoardReplays::OnFirstFrame() {
    if (!board) board = GetWorld().FindFirst<GlobalHighscores>();
}

void BoardReplays::OnFrame() {
    const GlobalHighscores* global = board.Get();
    // A new board (not its failures, which change the revision too): the list is read again.
    if (!global || reading_ || !global->Highscores() || global->BoardUnreachable() || global->BoardRevision() == boardRevisionRead_)
        return;
    // Noted before the read starts, so a failed read is not repeated every frame but waits for the
    // next revision.
    boardRevisionRead_ = global->BoardRevision();
    StartRoutine("Read", Read());
}

engine::Routine BoardReplays::Read() {
    engine::World& world = GetWorld();
    const GlobalHighscores* global = board.Get();
    const engine::HttpService* service = world.FindFirst<engine::HttpService>();
    const std::shared_ptr<engine::HttpClient> client = service ? service->client : nullptr;
    if (!global || !client || global->webURL.empty()) co_return;
    // Set only after the early exit above, which would otherwise leave it true and block every
    // later read.
    reading_ = true;
    const std::shared_ptr<engine::HttpRequest> request = client->Get(global->webURL + global->publicCode + "/replays/");
    while (true) {
        client->Poll();
        if (request->IsDone()) break;
        co_await engine::WaitFrame{};
    }
    // Cleared before the error check, so a failure also lets OnFrame start the next read.
    reading_ = false;
    if (!request->Error().empty()) {
        world.GetLog().Error("The board's replays were not read: " + request->Error());
        co_return;
    }
    entries_ = Parse(request->ResponseText());
    ++revision_;
}

}  // namespace game
