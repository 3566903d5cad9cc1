#include "game/highscores/pending_scores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/http/http_service.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/preferences.h"
#include "engine/storage/binary_record.h"
#include "game/replay/round_record.h"
#include "game/highscores/global_highscores.h"
#include "support/scripted_http_client.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

using game::GlobalHighscores;
using game::PendingScores;
using testing_support::ScriptedHttpClient;

// One run of the game on a data directory that outlives it.
struct GameRun {
    explicit GameRun(const std::string& directory, std::shared_ptr<ScriptedHttpClient> client) : http(std::move(client)) {
        test.world.SetDataDirectory(directory);
        test.world.CreateObject("Services").AddComponent<engine::HttpService>().client = http;
    }

    GlobalHighscores& AddLeaderboard(bool downloadable = false) {
        engine::SceneObject& object = test.world.CreateTemplate("Leaderboard");
        GlobalHighscores& model = object.AddComponent<GlobalHighscores>();
        model.downloadable = downloadable;
        model.webURL = "http://board.test/lb/";
        model.privateCode = "write";
        model.publicCode = "read";
        GlobalHighscores& leaderboard = *test.world.Instantiate(object).GetComponent<GlobalHighscores>();
        test.RunFrames(1);
        return leaderboard;
    }

    std::vector<std::string> Adds() const {
        std::vector<std::string> adds;
        for (const std::string& url : http->Urls())
            if (url.find("/add/") != std::string::npos) adds.push_back(url);
        return adds;
    }

    std::shared_ptr<ScriptedHttpClient> http;
    testing_support::TestWorld test;
};

std::string RoundOf(const std::string& url) { return url.substr(url.find("?round=") + 7); }

// Stands for a round's record: every byte value, zeros included, so that nothing on the way may
// treat it as text.
std::string RecordBytes() {
    std::string bytes;
    for (int index = 0; index < 600; ++index) bytes += static_cast<char>(index * 37 % 256);
    return bytes;
}

const std::string ticket = "00112233445566778899aabbccddeeff";

PendingScores StoredList(const testing_support::TemporaryDataDirectory& directory) {
    const auto bytes = engine::ReadWholeFile(directory.File(PendingScores::FileName + 1));
    if (!bytes) return {};
    return PendingScores::Decode(*bytes).value_or(PendingScores{});
}

// A score that the service cannot take for now waits in the file, is tried again after the pause
// (not every frame), and is stored once, under the same round id, once the service answers.
TEST(PendingScoresTest, AFailedUploadWaitsInTheFileAndIsSentOnceWhenTheServiceAnswers) {
    for (const long status : {0L, 503L, 429L}) {
        SCOPED_TRACE("status " + std::to_string(status));
        testing_support::TemporaryDataDirectory directory;
        GameRun run(directory.Path(), std::make_shared<ScriptedHttpClient>());
        run.http->Answer("/add/", status, "");
        GlobalHighscores& leaderboard = run.AddLeaderboard();
        leaderboard.AddNewHighscore("Ann", 7);
        run.test.RunFrames(3);
        ASSERT_EQ(run.Adds().size(), 1u);
        ASSERT_EQ(StoredList(directory).entries.size(), 1u);
        EXPECT_EQ(StoredList(directory).entries[0].name, "Ann");
        EXPECT_EQ(StoredList(directory).entries[0].score, 7);

        run.test.RunFor(GlobalHighscores::FirstRetryDelay * 0.9);
        EXPECT_EQ(run.Adds().size(), 1u) << "no new attempt before the pause is over";
        run.test.RunFor(GlobalHighscores::FirstRetryDelay * 0.2);
        EXPECT_EQ(run.Adds().size(), 2u);

        run.http->ClearAnswers();
        run.test.RunFor(GlobalHighscores::LongestRetryDelay * 3);
        const std::vector<std::string> adds = run.Adds();
        ASSERT_EQ(adds.size(), 3u) << "sent until taken, then never again";
        EXPECT_EQ(RoundOf(adds[0]), RoundOf(adds[2]));
        EXPECT_TRUE(StoredList(directory).entries.empty());
        EXPECT_TRUE(leaderboard.Pending().entries.empty());
    }
}

// Scores left by a run that could not reach the service go out, oldest first, at the first frame
// of the next run's leaderboard; the round just finished follows them.
TEST(PendingScoresTest, WaitingScoresSurviveARestartAndGoOutInOrder) {
    testing_support::TemporaryDataDirectory directory;
    std::vector<std::string> firstIds;
    {
        GameRun offline(directory.Path(), std::make_shared<ScriptedHttpClient>());
        offline.http->Answer("/add/", 0, "");
        GlobalHighscores& leaderboard = offline.AddLeaderboard();
        leaderboard.AddNewHighscore("Ann", 1);
        offline.test.RunFrames(3);
        leaderboard.AddNewHighscore("Bob", 2);
        offline.test.RunFrames(3);
        ASSERT_EQ(StoredList(directory).entries.size(), 2u);
        for (const auto& entry : StoredList(directory).entries) firstIds.push_back(entry.roundId);
        EXPECT_NE(firstIds[0], firstIds[1]);
    }
    GameRun online(directory.Path(), std::make_shared<ScriptedHttpClient>());
    GlobalHighscores& leaderboard = online.AddLeaderboard();
    leaderboard.AddNewHighscore("Cy", 3);
    online.test.RunFrames(10);
    const std::vector<std::string> adds = online.Adds();
    ASSERT_EQ(adds.size(), 3u);
    EXPECT_NE(adds[0].find("/add/Ann/1?round=" + firstIds[0]), std::string::npos) << adds[0];
    EXPECT_NE(adds[1].find("/add/Bob/2?round=" + firstIds[1]), std::string::npos) << adds[1];
    EXPECT_NE(adds[2].find("/add/Cy/3?round="), std::string::npos) << adds[2];
    EXPECT_TRUE(StoredList(directory).entries.empty());
}

// A round that could not be sent is kept with its record and ticket across a restart, and goes
// out as a POST of exactly those bytes, naming its round and ticket; no bare score is sent.
TEST(PendingScoresTest, AWaitingRoundSurvivesARestartAndIsPostedWithItsRecordAndTicket) {
    testing_support::TemporaryDataDirectory directory;
    {
        GameRun offline(directory.Path(), std::make_shared<ScriptedHttpClient>());
        offline.http->Answer("/replay/", 0, "");
        offline.AddLeaderboard().AddNewRound("N/A", 7, RecordBytes(), ticket);
        offline.test.RunFrames(3);
    }
    const std::vector<PendingScores::Entry> stored = StoredList(directory).entries;
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].record == RecordBytes());
    EXPECT_EQ(stored[0].ticket, ticket);

    GameRun online(directory.Path(), std::make_shared<ScriptedHttpClient>());
    online.AddLeaderboard();
    online.test.RunFrames(5);
    const std::vector<ScriptedHttpClient::Sent> posts = online.http->SentTo("/replay/");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].url, "http://board.test/lb/write/replay/N%2FA?round=" + stored[0].roundId + "&ticket=" + ticket);
    EXPECT_TRUE(posts[0].body == RecordBytes());
    EXPECT_EQ(posts[0].contentType, "application/octet-stream");
    EXPECT_TRUE(online.Adds().empty());
    EXPECT_TRUE(StoredList(directory).entries.empty());
}

// How the service's refusals of a round are met: a service that does not know the request gets
// the bare score; anything else, a ticket it does not take included (the round would not rank
// without it either), drops the round, saying why in the service's words.
TEST(PendingScoresTest, ARefusedRoundIsSentAsABareScoreOrDropped) {
    struct Case {
        const char* what;
        const char* refusedUrl;
        long status;
        const char* reason;
        // The requests made, each as "replay+ticket", "replay" or "add".
        std::vector<std::string> sent;
        const char* logged;
        // What the player is told afterwards: empty once the score is taken.
        const char* notice;
    };
    const Case cases[] = {
        {"a used ticket", "ticket=", 409, "replay refused: the round's ticket was used by another round\n", {"replay+ticket"},
         "(replay refused: the round's ticket was used by another round); it is not sent again",
         "The world board did not take your score of 7: the round's ticket was used by another round. It is kept on this "
         "phone. Play another round to try again."},
        {"a service without rounds", "/replay/", 404, "Not Found\n", {"replay+ticket", "add"}, "the score is sent alone", ""},
        {"a service that takes no body", "/replay/", 413, "", {"replay+ticket", "add"}, "(HTTP 413); the score is sent alone", ""},
        // A service that speaks only the two requests of the plain exchange answers the POST so.
        {"a service that takes no POST", "/replay/", 405, "Method Not Allowed\n", {"replay+ticket", "add"}, "the score is sent alone", ""},
        {"a service that knows no POST", "/replay/", 501, "Not Implemented\n", {"replay+ticket", "add"}, "the score is sent alone", ""},
        {"another version on an open board", "/replay/", 422, "replay refused: this board plays version 2\r\nmore\n",
         {"replay+ticket", "add"}, "(replay refused: this board plays version 2); the score is sent alone", ""},
        {"a control character", "/replay/", 400, "bad\x1b[2J round\n", {"replay+ticket"}, "(bad?[2J round)",
         "The world board did not take your score of 7: bad?[2J round. It is kept on this phone. Play another round to try again."},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        testing_support::TemporaryDataDirectory directory;
        GameRun run(directory.Path(), std::make_shared<ScriptedHttpClient>());
        run.http->Answer(testCase.refusedUrl, testCase.status, testCase.reason);
        run.AddLeaderboard().AddNewRound("Ann", 7, RecordBytes(), ticket);
        run.test.RunFor(GlobalHighscores::LongestRetryDelay);
        std::vector<std::string> sent;
        std::string roundId;
        for (const std::string& url : run.http->Urls()) {
            if (roundId.empty()) roundId = RoundOf(url).substr(0, 32);
            EXPECT_NE(url.find("?round=" + roundId), std::string::npos) << "one round id throughout: " << url;
            if (url.find("/add/Ann/7?") != std::string::npos) sent.push_back("add");
            else if (url.find("/replay/Ann?") != std::string::npos)
                sent.push_back(url.find("&ticket=" + ticket) != std::string::npos ? "replay+ticket" : "replay");
            else sent.push_back(url);
        }
        EXPECT_EQ(sent, testCase.sent);
        for (const ScriptedHttpClient::Sent& post : run.http->SentTo("/replay/")) EXPECT_TRUE(post.body == RecordBytes());
        EXPECT_TRUE(StoredList(directory).entries.empty());
        const std::vector<std::string> lines = run.test.GetLog().Texts();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(testCase.logged) != std::string::npos;
        }));
        EXPECT_EQ(run.test.world.Prefs().GetString(GlobalHighscores::RefusalPreferenceKey), testCase.notice);
    }
}

// Records make the list's size matter: the oldest rounds are given up before the file would
// outgrow its limit, and the round just finished is always kept.
TEST(PendingScoresTest, TheOldestRoundsAreGivenUpBeforeTheFileOutgrowsItsLimit) {
    testing_support::TemporaryDataDirectory directory;
    GameRun run(directory.Path(), std::make_shared<ScriptedHttpClient>());
    run.http->Answer("/replay/", 0, "");
    GlobalHighscores& leaderboard = run.AddLeaderboard();
    const std::string large(game::RoundRecord::MaxBytes, 'r');
    const std::size_t fitting = PendingScores::MaximumFileBytes / large.size();
    for (std::size_t round = 0; round <= fitting; ++round) leaderboard.AddNewRound("Ann", static_cast<int>(round), large, "");
    const PendingScores stored = StoredList(directory);
    ASSERT_EQ(stored.entries.size(), fitting - 1) << "the list and its framing take a little more than the records";
    EXPECT_EQ(stored.entries.back().score, static_cast<int>(fitting));
    EXPECT_EQ(stored.entries.front().score, 2);
    EXPECT_TRUE(run.test.GetLog().Contains("Too many scores are waiting for the leaderboard; the oldest (1) is given up"));
}

// A refusal that would come again (a bad request, a wrong code) drops the score instead of
// holding up every later one.
TEST(PendingScoresTest, ARefusedScoreIsDroppedAndTheNextOneSent) {
    testing_support::TemporaryDataDirectory directory;
    GameRun run(directory.Path(), std::make_shared<ScriptedHttpClient>());
    run.http->Answer("/add/Bad/", 400, "Bad Request\n");
    GlobalHighscores& leaderboard = run.AddLeaderboard();
    leaderboard.AddNewHighscore("Bad", 1);
    leaderboard.AddNewHighscore("Good", 2);
    run.test.RunFor(GlobalHighscores::LongestRetryDelay);
    ASSERT_EQ(run.Adds().size(), 2u);
    EXPECT_NE(run.Adds()[1].find("/add/Good/2"), std::string::npos);
    EXPECT_TRUE(StoredList(directory).entries.empty());
    EXPECT_TRUE(run.test.GetLog().Contains("Error uploading HTTP 400"));
}

// A damaged list is kept aside for the player, said in the log, and a fresh one begun.
TEST(PendingScoresTest, ADamagedFileIsSetAsideAndANewListBegun) {
    testing_support::TemporaryDataDirectory directory;
    const std::string path = directory.File(PendingScores::FileName + 1);
    ASSERT_TRUE(engine::WriteFileAtomically(path, "not a list"));
    GameRun run(directory.Path(), std::make_shared<ScriptedHttpClient>());
    run.http->Answer("/add/", 0, "");
    GlobalHighscores& leaderboard = run.AddLeaderboard();
    EXPECT_EQ(engine::ReadWholeFile(path + ".damaged-1"), "not a list");
    leaderboard.AddNewHighscore("Ann", 4);
    run.test.RunFrames(3);
    EXPECT_EQ(StoredList(directory).entries.size(), 1u);
    bool logged = false;
    for (const std::string& line : run.test.GetLog().Texts()) logged |= line.find("kept as") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(PendingScoresTest, DecodeTakesOnlyOneWholeRecordWithinTheLimits) {
    PendingScores list;
    list.entries = {{"0123456789abcdef", "Ann", -3, RecordBytes(), ticket}, {"fedcba9876543210", "", 2147483647, {}, {}}};
    const std::string bytes = PendingScores::Encode(list);
    EXPECT_EQ(PendingScores::Decode(bytes), list);

    // The first format, from before rounds were kept: its scores read as rounds without a record.
    engine::RecordWriter first("CSPS", 1);
    first.AppendUint32(1);
    first.AppendString("0123456789abcdef");
    first.AppendString("Ann");
    first.AppendInt32(-3);
    EXPECT_EQ(PendingScores::Decode(first.Finish()), (PendingScores{{{"0123456789abcdef", "Ann", -3, {}, {}}}}));

    PendingScores oversized;
    oversized.entries = {{"0123456789abcdef", "Ann", 1, std::string(game::RoundRecord::MaxBytes + 1, 'r'), {}}};
    PendingScores longTicket;
    longTicket.entries = {{"0123456789abcdef", "Ann", 1, {}, std::string(PendingScores::MaximumTicketLength + 1, 'a')}};

    PendingScores tooMany;
    tooMany.entries.assign(PendingScores::MaximumEntries + 1, {"0123456789abcdef", "A", 1, {}, {}});
    std::string flipped = bytes;
    flipped[12] ^= 1;
    for (const std::string& damaged : {bytes.substr(0, bytes.size() - 1), bytes + "x", flipped, std::string(),
                                       PendingScores::Encode(tooMany), PendingScores::Encode(oversized),
                                       PendingScores::Encode(longTicket),
                                       std::string(PendingScores::MaximumFileBytes + 1, 'x')}) {
        EXPECT_FALSE(PendingScores::Decode(damaged));
    }
}

// The world tab needs to know when the board cannot be reached; the read is tried again until
// it answers.
TEST(PendingScoresTest, AnUnreachableBoardIsReportedAndReadAgainUntilItAnswers) {
    testing_support::TemporaryDataDirectory directory;
    GameRun run(directory.Path(), std::make_shared<ScriptedHttpClient>());
    run.http->Answer("/pipe/", 0, "");
    GlobalHighscores& leaderboard = run.AddLeaderboard(true);
    run.test.RunFrames(3);
    EXPECT_TRUE(leaderboard.BoardUnreachable());
    EXPECT_FALSE(leaderboard.Highscores());
    run.http->ClearAnswers();
    run.http->Answer("/pipe/", 200, "Ann|5\n");
    run.test.RunFor(GlobalHighscores::FirstRetryDelay * 1.1);
    EXPECT_FALSE(leaderboard.BoardUnreachable());
    ASSERT_TRUE(leaderboard.Highscores());
    EXPECT_EQ(leaderboard.Highscores()->at(0).username, "Ann");
}

}  // namespace
