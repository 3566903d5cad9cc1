#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "game/highscores/highscore.h"
#include "game/highscores/leaderboard_settings.h"
#include "game/highscores/pending_scores.h"

namespace engine {
class HttpClient;
class HttpRequest;
}

namespace game {

// The client of the web leaderboard: a POST sends a finished round's record (the service plays it
// and stores the score its own playback gives), one GET reads the board, and another GET adds a
// bare score, which only a round without a record is sent with. Each request is carried by a
// timed routine that polls it once per frame until it is done; a request still in flight when
// the scene ends is abandoned.
//
// A score is first written to the list of scores waiting for the board (PendingScores, in the data
// directory) and leaves it once the service has taken it, so a round finished while the service
// cannot be reached, or whose request was cut off with the scene, is sent later: at the first
// frame of the next scene that holds one of these, and meanwhile every few seconds, the pause
// doubling after each failure. Scores go out oldest first, one at a time, each with its round's
// id so that one sent again after a lost answer is stored once. A round whose ticket the service
// refuses (409) is not sent again without it: a verified board ranks no round without one, and
// the player is told why. A service that does not know the round request (404, 405, 501, or 413 for the body from one made before rounds were sent), or
// that plays another version of the game (422), gets the bare score, which a verified board
// refuses. Any other refusal drops the score with a log line that gives the service's reason, and
// the player is told in words (RefusalNotice) until a later score is taken. A read that fails is
// tried again in the same way until the board answers.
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
    // True from a failed read until a read succeeds; a new read is then on its way.
    bool BoardUnreachable() const { return boardUnreachable_; }
    // Changes whenever the board or its reachability does, so a view can tell when to redraw.
    std::uint32_t BoardRevision() const { return boardRevision_; }
    // The scores not yet taken by the service, oldest first.
    const PendingScores& Pending() const { return pending_; }
    // What the player is told about the last score the board refused, with what they can do;
    // empty when the last score sent was taken. Kept in the preferences under this key.
    static constexpr const char* RefusalPreferenceKey = "BoardRefusal";
    const std::string& RefusalNotice() const { return refusalNotice_; }
    static std::string RefusalNoticeText(int score, long status, std::string_view reason);
    // Whether a round's refusal means the service takes the bare score instead.
    static bool FallsBackToPlainAdd(const engine::HttpRequest& request, const PendingScores::Entry& entry);

    // The first pause before a failed request is tried again, and the longest one.
    static constexpr double FirstRetryDelay = 2.0;
    static constexpr double LongestRetryDelay = 60.0;

    // Queues one finished round's score (a negative one with its minus sign) under a name, which
    // is escaped as one path segment, and starts sending the queue.
    void AddNewHighscore(const std::string& username, int score);
    // The same for a round with its record (RoundRecord::Encode's bytes) and the id of the round
    // ticket it was played on (empty for none): the record is what is sent.
    void AddNewRound(const std::string& username, int score, std::string record, std::string ticket);
    // Sends the waiting scores in order until the list is empty or the service cannot be
    // reached; then the next attempt is timed.
    engine::Routine UploadNewHighscore();
    void DownloadHighscores();
    engine::Routine DownloadHighscoresFromDatabase();

    // The board in an answer of the read request: one entry per non-empty line, name and score
    // from the first two "|"-separated fields. A line without a whole-number second field ends
    // the reading; it and the entries after it stay empty. A pure function, for tests and fuzzing.
    static std::vector<Highscore> ParseBoard(std::string_view textStream);

    // Whether a failed request is worth sending again: no answer at all, a time-out, too many
    // requests or a fault of the service. Any other refusal would be refused again.
    static bool IsWorthRetrying(const engine::HttpRequest& request);
    // Why the service refused a request, for the log: the first line of its answer (at most a
    // short line of printable text), or the client's error when it gave none.
    static std::string RefusalReason(const engine::HttpRequest& request);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void FormatHighscores(std::string_view textStream);
    std::shared_ptr<engine::HttpClient> FindClient() const;
    void LoadPending();
    void StorePending();
    void Queue(PendingScores::Entry entry);
    std::shared_ptr<engine::HttpRequest> Send(engine::HttpClient& client, const PendingScores::Entry& entry) const;
    void StartUploads();
    engine::Routine RetryUploads(double delay);
    engine::Routine RetryDownload(double delay);
    void SetUnreachable(bool unreachable);
    void SetRefusalNotice(const std::string& notice);

    std::optional<std::vector<Highscore>> highscores_;
    PendingScores pending_;
    bool pendingLoaded_ = false;
    // False when the file could be neither read nor set aside: it is then left as it is.
    bool pendingStorable_ = true;
    double uploadRetryDelay_ = FirstRetryDelay;
    double downloadRetryDelay_ = FirstRetryDelay;
    bool boardUnreachable_ = false;
    std::uint32_t boardRevision_ = 0;
    std::string refusalNotice_;
};

}  // namespace game
