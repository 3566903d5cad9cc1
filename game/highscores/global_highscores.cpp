#include "game/highscores/global_highscores.h"

#include <charconv>
#include <memory>

#include "engine/core/world.h"
#include "engine/http/http_client.h"
#include "engine/http/http_service.h"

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
    if (downloadable) StartRoutine("DownloadHighscoresFromDatabase", DownloadHighscoresFromDatabase());
}

void GlobalHighscores::AddNewHighscore(const std::string& username, int score) {
    StartRoutine("UploadNewHighscore", UploadNewHighscore(username, score));
}

void GlobalHighscores::DownloadHighscores() {
    StartRoutine("DownloadHighscoresFromDatabase", DownloadHighscoresFromDatabase());
}

std::shared_ptr<engine::HttpClient> GlobalHighscores::FindClient() const {
    const engine::HttpService* service = GetWorld().FindFirst<engine::HttpService>();
    return service ? service->client : nullptr;
}

engine::Routine GlobalHighscores::UploadNewHighscore(std::string username, int score) {
    engine::Log& log = GetWorld().GetLog();
    const std::shared_ptr<engine::HttpClient> client = FindClient();
    if (!client || webURL.empty()) {
        log.Error(std::string("Error uploading ") +
                  (client ? "the leaderboard address is not set" : "there is no HTTP client"));
        co_return;
    }
    // The address carries the write code, so it is never written to the log.
    const std::shared_ptr<engine::HttpRequest> request = client->Get(
        webURL + privateCode + "/add/" + engine::HttpClient::EscapePathSegment(username) + "/" + std::to_string(score));
    while (true) {
        client->Poll();
        if (request->IsDone()) break;
        co_await engine::WaitFrame{};
    }
    if (request->Error().empty()) {
        log.Info("Upload Succesful");
    } else {
        log.Error("Error uploading " + request->Error());
    }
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
        FormatHighscores(request->ResponseText());
    } else {
        log.Error(request->Error());
    }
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
