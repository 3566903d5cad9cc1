#include "game/highscores/global_highscores.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>

#include "engine/http/curl_http_client.h"
#include "engine/http/http_service.h"
#include "support/local_http_server.h"
#include "support/test_world.h"

namespace {

using namespace std::chrono_literals;
using game::GlobalHighscores;
using game::Highscore;
using testing_support::LocalHttpServer;

// The settings as the build has them: the codes from the shared settings file, the address of a
// server this test starts.
game::LeaderboardSettings SettingsFor(const LocalHttpServer& server, engine::Log& log) {
    // The first parent_path drops the file name and the next three leave highscores, game and
    // tests, ending at the directory that holds config.
    const std::filesystem::path file =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "config" / "leaderboard.conf";
    std::optional<game::LeaderboardSettings> settings = game::LeaderboardSettings::LoadFile(file.string(), log);
    // EXPECT with an empty result, because ASSERT cannot be used in a function that returns a
    // value. The fixture's constructor then still completes.
    EXPECT_TRUE(settings) << "config/leaderboard.conf must hold base_url, write_code and read_code";
    if (!settings) return {};
    // Replaces the configured address so that requests reach the local server. The closing slash
    // matters, as the code and the rest of the path follow it directly.
    settings->webURL = server.Origin() + "/lb/";
    return *settings;
}

class GlobalHighscoresTest : public ::testing::Test {
protected:
    GlobalHighscoresTest() {
        engine::SceneObject& services = test.world.CreateObject("Services");
        services.AddComponent<engine::HttpService>().client = client;
        settings = SettingsFor(server, test.GetLog());
    }

    // Built from a template because a downloadable leaderboard starts its first read when it is
    // created: the flag and the settings have to be on the model before the copy is made.
    GlobalHighscores& AddLeaderboard(bool downloadable) {
        engine::SceneObject& object = test.world.CreateTemplate("Leaderboard");
        GlobalHighscores& model = object.AddComponent<GlobalHighscores>();
        model.downloadable = downloadable;
        model.ApplySettings(settings);
        return *test.world.Instantiate(object).GetComponent<GlobalHighscores>();
    }

    // Runs frames, giving the network a moment between them, until the condition holds.
    template <class Condition>
    bool RunUntil(Condition condition) {
        // Gives up after 2000 frames, about 10 s at 5 ms each, and then returns the condition's
        // final value, so an answer that never comes fails the test instead of hanging it.
        for (int frame = 0; frame < 2000 && !condition(); ++frame) {
            test.RunFrames(1);
            client->WaitForActivity(5ms);
        }
        return condition();
    }

    // Read by the server's thread.
    std::atomic<int> status{200};
    // Declared after status, which its handler reads, so status exists before the server starts
    // and outlives it. A target with /pipe/ is a board read, and other targets count as uploads.
    // The board text has extra fields and an empty line, which must not show up in the three
    // parsed entries.
    LocalHttpServer server{[this](const std::string& target) {
        if (target.find("/pipe/") != std::string::npos)
            return LocalHttpServer::Reply{status.load(), "Ann|50\nBob|40|extra|fields\n\nCy|30\n"};
        return LocalHttpServer::Reply{status.load(), "OK\n"};
    }};
    std::shared_ptr<engine::CurlHttpClient> client = std::make_shared<engine::CurlHttpClient>();
    testing_support::TestWorld test;
    game::LeaderboardSettings settings;
};

TEST_F(GlobalHighscoresTest, AScoreIsSentWithItsEscapedNameAndItsMinusSign) {
    GlobalHighscores& leaderboard = AddLeaderboard(false);
    leaderboard.AddNewHighscore("N/A", -25);
    ASSERT_TRUE(RunUntil([&] { return test.GetLog().Contains("Upload Succesful"); }));
    ASSERT_EQ(server.Targets().size(), 1u);
    // The slash in N/A has to become %2F, or it would split the name into two path parts. What
    // follows round= is checked by its form alone: 32 lowercase hexadecimal digits.
    const std::string prefix = "/lb/" + settings.privateCode + "/add/N%2FA/-25?round=";
    // Fatal, because the substr calls below would throw on a target shorter than the prefix.
    ASSERT_EQ(server.Targets()[0].substr(0, prefix.size()), prefix);
    EXPECT_EQ(server.Targets()[0].substr(prefix.size()).find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(server.Targets()[0].size(), prefix.size() + 32);
}

TEST_F(GlobalHighscoresTest, AFailedUploadLogsTheErrorAndKeepsTheCodeOutOfTheLog) {
    status = 404;
    GlobalHighscores& leaderboard = AddLeaderboard(false);
    leaderboard.AddNewHighscore("Ann", 3);
    ASSERT_TRUE(RunUntil([&] { return test.GetLog().Contains("Error uploading HTTP error 404"); }));
    // The write code is part of the requested address, so an error text quoting that address would
    // put it in the log.
    for (const std::string& line : test.GetLog().Texts()) EXPECT_EQ(line.find(settings.privateCode), std::string::npos) << line;
}

TEST_F(GlobalHighscoresTest, TheBoardIsReadAtCreationInTheOrderReceived) {
    GlobalHighscores& leaderboard = AddLeaderboard(true);
    EXPECT_FALSE(leaderboard.Highscores()) << "no board before a read has succeeded";
    ASSERT_TRUE(RunUntil([&] { return leaderboard.Highscores().has_value(); }));
    EXPECT_EQ(*leaderboard.Highscores(), (std::vector<Highscore>{{"Ann", 50}, {"Bob", 40}, {"Cy", 30}}));
    EXPECT_EQ(server.Targets()[0], "/lb/" + settings.publicCode + "/pipe/");
}

TEST_F(GlobalHighscoresTest, AFailedReadKeepsThePreviousBoard) {
    GlobalHighscores& leaderboard = AddLeaderboard(true);
    ASSERT_TRUE(RunUntil([&] { return leaderboard.Highscores().has_value(); }));
    // Changed only once the first read has arrived, so that there is a board to keep.
    status = 500;
    leaderboard.DownloadHighscores();
    ASSERT_TRUE(RunUntil([&] { return test.GetLog().Contains("HTTP error 500"); }));
    EXPECT_EQ(leaderboard.Highscores()->size(), 3u);
    EXPECT_EQ((*leaderboard.Highscores())[0], Highscore("Ann", 50));
}

TEST_F(GlobalHighscoresTest, ARequestStillInFlightWhenItsObjectGoesAwayIsAbandoned) {
    GlobalHighscores& leaderboard = AddLeaderboard(false);
    leaderboard.AddNewHighscore("Ann", 3);
    // The transfer starts inside the call, before a frame has run. After the object is switched
    // off, one frame and one poll are enough for the client to let go of it.
    EXPECT_EQ(client->TransfersInFlight(), 1u);
    leaderboard.Object().SetActive(false);
    test.RunFrames(1);
    client->Poll();
    EXPECT_EQ(client->TransfersInFlight(), 0u);
}

// A service that speaks only the plain exchange, its two GET requests (add a score, read the
// board), answers anything else as such services do: the round's record is not known there, and
// its score goes as the plain add, once, never retried and never dropped.
TEST(GlobalHighscoresAgainstThePlainExchange, ARoundGoesAsThePlainAddWhateverTheServiceAnswersItsRecord) {
    for (const int refusal : {404, 405, 501}) {
        SCOPED_TRACE(refusal);
        LocalHttpServer server{[refusal](const std::string& target) {
            if (target.find("/add/") != std::string::npos) return LocalHttpServer::Reply{200, "OK\n"};
            if (target.find("/pipe/") != std::string::npos) return LocalHttpServer::Reply{200, "Ann|50\n"};
            return LocalHttpServer::Reply{refusal, "no\n"};
        }};
        testing_support::TestWorld test;
        auto client = std::make_shared<engine::CurlHttpClient>();
        test.world.CreateObject("Services").AddComponent<engine::HttpService>().client = client;
        engine::SceneObject& object = test.world.CreateTemplate("Leaderboard");
        GlobalHighscores& model = object.AddComponent<GlobalHighscores>();
        model.downloadable = false;
        model.ApplySettings(SettingsFor(server, test.GetLog()));
        GlobalHighscores& leaderboard = *test.world.Instantiate(object).GetComponent<GlobalHighscores>();
        leaderboard.AddNewRound("Ann", 7, "record", "");
        for (int frame = 0; frame < 2000 && !test.GetLog().Contains("Upload Succesful"); ++frame) {
            test.RunFrames(1);
            client->WaitForActivity(5ms);
        }
        ASSERT_TRUE(test.GetLog().Contains("Upload Succesful"));
        const std::vector<LocalHttpServer::Received> requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u) << "the record once, then the plain add";
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[1].method, "GET");
        EXPECT_NE(requests[1].target.find("/add/Ann/7?round="), std::string::npos) << requests[1].target;
        EXPECT_TRUE(leaderboard.Pending().entries.empty());
    }
}

TEST(GlobalHighscoresWithoutClient, RequestsFailWithALogLine) {
    testing_support::TestWorld test;
    GlobalHighscores& leaderboard = test.world.CreateObject("Leaderboard").AddComponent<GlobalHighscores>();
    // This world has no HttpService, so the failure is logged within the call itself, with no
    // frame run in between.
    leaderboard.AddNewHighscore("Ann", 1);
    EXPECT_TRUE(test.GetLog().Contains("Error uploading there is no HTTP client"));
}

TEST(LeaderboardBoardParsing, LinesFieldsAndWhereParsingEnds) {
    struct Case {
        const char* answer;
        std::vector<Highscore> board;
    };
    // Empty lines give no entry, while each other line gets a slot. Slots are filled until a score
    // is missing, empty, not a number or too large for an int, as 99999999999 is; the remaining
    // ones keep their default. So A|1, B|two, C|3 gives A with 1 and two empty entries, even
    // though C's line is well formed. An empty name is accepted.
    const Case cases[] = {
        {"", {}},
        {"\n\n\n", {}},
        {"A|1|x|y\nB|-2", {{"A", 1}, {"B", -2}}},
        // A line without a second field ends the parse; it and the rest stay empty.
        {"A|1\nB\nC|3\n", {{"A", 1}, {}, {}}},
        {"A|1\nB|two\nC|3\n", {{"A", 1}, {}, {}}},
        {"A|1\nB|\nC|3\n", {{"A", 1}, {}, {}}},
        {"A|99999999999\n", {{}}},
        {"|7\n", {{"", 7}}},
    };
    for (const Case& testCase : cases) EXPECT_EQ(GlobalHighscores::ParseBoard(testCase.answer), testCase.board) << testCase.answer;
}

TEST(LeaderboardSettingsParsing, RefusesMalformedValuesNamingTheLineAndNeverTheCode) {
    const std::string write(44, 'a'), read(24, 'f');
    {
        engine::Log log(engine::Log::Echo::Silent);
        EXPECT_TRUE(game::LeaderboardSettings::Parse(
            " # comment\nbase_url = https://example.org/lb/ \nwrite_code=" + write + "\nread_code=" + read + "\nport=1\n", log));
        EXPECT_TRUE(log.Lines().empty());
    }
    const std::pair<std::string, std::string> broken[] = {
        {"write_code=" + write + "\nread_code=" + read,
         "leaderboard settings: base_url is missing: expected an http or https address ending in /lb/"},
        {"base_url=http://h/lb\nwrite_code=" + write + "\nread_code=" + read,
         "leaderboard settings:1: base_url: expected an http or https address ending in /lb/"},
        {"base_url=ftp://h/lb/\nwrite_code=" + write + "\nread_code=" + read,
         "leaderboard settings:1: base_url: expected an http or https address ending in /lb/"},
        {"base_url=http://h/lb/\n# the code\nwrite_code=" + write.substr(1) + "/\nread_code=" + read,
         "leaderboard settings:3: write_code: expected 44 letters or digits"},
        {"base_url=http://h/lb/\nwrite_code=" + write + "\nread_code=" + std::string(24, 'F'),
         "leaderboard settings:3: read_code: expected 24 lowercase hexadecimal digits"},
        {"base_url=http://h/lb/\nwrite_code=" + write + "\nwrite_code=" + write + "\nread_code=" + read,
         "leaderboard settings:3: \"write_code\" is given twice (first on line 2)"},
        // Keys of the service are not the game's to judge: only the form of the line.
        {"base_url=http://h/lb/\nwrite_code=" + write + "\nread_code=" + read + "\nport 80\n",
         "leaderboard settings:4: expected key=value"},
    };
    for (const auto& [text, error] : broken) {
        engine::Log log(engine::Log::Echo::Silent);
        EXPECT_FALSE(game::LeaderboardSettings::Parse(text, log)) << text;
        EXPECT_TRUE(log.Contains(error)) << testing::PrintToString(log.Texts());
        for (const std::string& line : log.Texts()) EXPECT_EQ(line.find(write.substr(0, 20)), std::string::npos) << line;
    }
}

}  // namespace
