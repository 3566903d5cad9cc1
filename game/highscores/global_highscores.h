#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "game/highscores/highscore.h"
#include "game/highscores/leaderboard_settings.h"

namespace engine { class HttpClient; }

namespace game {

// The client of the web leaderboard: one GET adds a score, one reads the board. Each request is
// carried by a timed routine that polls it once per frame until it is done; a request still in
// flight when the scene ends is abandoned.
//
// Scene: set webURL, privateCode and publicCode from the build's LeaderboardSettings (the program
// reads config/leaderboard.conf at start; ApplySettings copies them). The HTTP client comes from
// the scene's engine::HttpService, looked up whenever a request starts; with none, or with no
// address set, the request fails with a log line. The post-round scene holds one of these.
class GlobalHighscores : public engine::ComponentOf<GlobalHighscores> {
public:
    // The write code; every request that adds a score carries it. Never logged.
    std::string privateCode;
    // The read code, carried by the request that reads the board.
    std::string publicCode;
    // The service's base address, ending with "/lb/".
    std::string webURL;
    // Read the board as soon as the component is created.
    bool downloadable = true;

    void ApplySettings(const LeaderboardSettings& settings);

    // The board of the last successful read, in the order received; nothing until a read has
    // succeeded.
    const std::optional<std::vector<Highscore>>& Highscores() const { return highscores_; }

    // Sends one score (a negative one with its minus sign) under a name, which is escaped as one
    // path segment.
    void AddNewHighscore(const std::string& username, int score);
    engine::Routine UploadNewHighscore(std::string username, int score);
    void DownloadHighscores();
    engine::Routine DownloadHighscoresFromDatabase();

    // The board in an answer of the read request: one entry per non-empty line, name and score
    // from the first two "|"-separated fields. A line without a whole-number second field ends
    // the reading; it and the entries after it stay empty. A pure function, for tests and fuzzing.
    static std::vector<Highscore> ParseBoard(std::string_view textStream);

protected:
    void OnCreate() override;

private:
    void FormatHighscores(std::string_view textStream) { highscores_ = ParseBoard(textStream); }
    std::shared_ptr<engine::HttpClient> FindClient() const;

    std::optional<std::vector<Highscore>> highscores_;
};

}  // namespace game
