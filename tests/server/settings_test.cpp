// Where the settings come from, and what the service refuses to start with.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/storage/settings_text.h"
#include "game/highscores/leaderboard_settings.h"
#include "temporary_directory.h"
#include "settings.h"

namespace chompstop::server {
namespace {

using testing::TemporaryDirectory;

// Feeds argument lists, environment maps and config files straight to Settings::FromCommandLine
// and checks the values or the exception; no server is started. The two helpers build codes of the
// accepted lengths, 44 and 24, from one repeated character, so a test can tell by the character
// which source a code came from. The last test turns to the repository's own config file and reads
// it a second time through ConfigFile.
std::string WriteCodeLike(char filler) { return std::string(44, filler); }
// The filler decides validity: 'b' or '0' gives lowercase hex, while 'A' has the right length but
// is refused.
std::string ReadCodeLike(char filler) { return std::string(24, filler); }

TEST(SettingsTest, FlagsOverrideTheEnvironmentWhichOverridesTheConfigFile) {
    TemporaryDirectory directory;
    const auto config = directory.Path() / "board.conf";
    // Also covers a comment, an empty line and spaces around key and value. The temporary stream
    // closes at the end of the statement, so the file is complete before it is read.
    std::ofstream(config) << "# comment\n\n port = 9000 \nbind=0.0.0.0\nwrite_code=" << WriteCodeLike('a')
                          << "\nread_code=" << ReadCodeLike('b') << "\nbase_url=http://x/lb/\n";
    const Settings fromFile = Settings::FromCommandLine({"--config", config.string()}, {}, "unused");
    EXPECT_EQ(fromFile.port, 9000);
    EXPECT_EQ(fromFile.bindAddress, "0.0.0.0");
    EXPECT_EQ(fromFile.writeCode, WriteCodeLike('a'));

    const Settings overridden = Settings::FromCommandLine(
        {"--config", config.string(), "--port=9100", "--bind", "127.0.0.2", "--rate-limit-per-second", "0"},
        {{"CHOMPSTOP_WRITE_CODE", WriteCodeLike('C')}, {"CHOMPSTOP_READ_CODE", ReadCodeLike('d')}}, "unused");
    EXPECT_EQ(overridden.port, 9100);
    EXPECT_EQ(overridden.bindAddress, "127.0.0.2");
    EXPECT_EQ(overridden.writeCode, WriteCodeLike('C'));
    EXPECT_EQ(overridden.readCode, ReadCodeLike('d'));
    EXPECT_EQ(overridden.rateLimitPerSecond, 0);
}

TEST(SettingsTest, RefusesToStartWithMissingOrMalformedValues) {
    const std::map<std::string, std::string> codes = {{"CHOMPSTOP_WRITE_CODE", WriteCodeLike('a')},
                                                      {"CHOMPSTOP_READ_CODE", ReadCodeLike('0')}};
    const std::vector<std::pair<std::vector<std::string>, std::map<std::string, std::string>>> refused = {
        {{"--port", "1"}, {}},                                                      // no codes
        {{}, codes},                                                                // no port
        {{"--port", "70000"}, codes},
        {{"--port", "1", "--colour", "blue"}, codes},                               // unknown flag
        {{"--port", "1", "--write-code", WriteCodeLike('a')}, codes},               // codes never as flags
        {{"--port", "1"}, {{"CHOMPSTOP_WRITE_CODE", WriteCodeLike('a') + "a"},      // 45 characters
                           {"CHOMPSTOP_READ_CODE", ReadCodeLike('0')}}},
        {{"--port", "1"}, {{"CHOMPSTOP_WRITE_CODE", WriteCodeLike('a')},            // uppercase hex
                           {"CHOMPSTOP_READ_CODE", ReadCodeLike('A')}}},
        {{"--port", "1", "--config", "/nonexistent/board.conf"}, codes},
        {{"--port", "1", "--web", "/nonexistent/web"}, codes},
        {{"--port"}, codes},
        {{"--port", "1", "--trusted-proxies", "127.0.0.1, proxy.example"}, codes},  // names are not addresses
        {{"--port", "1", "--proxy-header", "X-Real-IP"}, codes},                   // a header no proxy is read by
        {{"--port", "1", "--allowed-hosts", "https://board.example"}, codes},      // a host, not an origin
        {{"--port", "1", "--max-body-bytes-in-flight", "1000"}, codes},            // less than one record
        {{"--port", "1", "--min-rate-grace-seconds", "0"}, codes},
        {{"--port", "1", "--allowed-origins", "chompstop.example"}, codes},         // no scheme
        {{"--port", "1", "--allowed-origins", "https://chompstop.example/"}, codes},  // a path is no origin
        {{"--port", "1", "--daily-secret", std::string(40, 'k')}, codes},         // the secret never as a flag
        {{"--port", "1"}, {{"CHOMPSTOP_WRITE_CODE", WriteCodeLike('a')},           // too short to be secret
                           {"CHOMPSTOP_READ_CODE", ReadCodeLike('0')},
                           {"CHOMPSTOP_DAILY_SECRET", "guessable"}}},
        {{"--port", "1", "--daily-grace-seconds", "90000"}, codes},               // more than a day
    };
    for (const auto& [arguments, environment] : refused) {
        std::string joined;
        for (const std::string& argument : arguments) joined += argument + " ";
        EXPECT_THROW(Settings::FromCommandLine(arguments, environment, "/nonexistent/default.conf"),
                     std::invalid_argument)
            << joined;
    }
}

// The config file is built into the game, which ships it to every player: a daily secret
// written there would tell everyone the coming days' deals.
TEST(SettingsTest, TheDailySecretComesFromTheEnvironmentOnly) {
    const std::string secret(40, 'k');
    const std::map<std::string, std::string> environment = {{"CHOMPSTOP_WRITE_CODE", WriteCodeLike('a')},
                                                            {"CHOMPSTOP_READ_CODE", ReadCodeLike('0')},
                                                            {"CHOMPSTOP_DAILY_SECRET", secret}};
    const Settings given = Settings::FromCommandLine({"--port", "1", "--daily-grace-seconds", "600"}, environment, "unused");
    EXPECT_EQ(given.dailySecret, secret);
    EXPECT_EQ(given.dailyGrace, std::chrono::seconds(600));
    TemporaryDirectory directory;
    const auto config = directory.Path() / "board.conf";
    std::ofstream(config) << "port=1\ndaily_secret=" << secret << "\n";
    try {
        Settings::FromCommandLine({"--config", config.string()}, environment, "unused");
        ADD_FAILURE() << "a daily secret in the config file was taken";
    } catch (const std::invalid_argument& refused) {
        const std::string message = refused.what();
        EXPECT_NE(message.find(":2:"), std::string::npos) << message;
        EXPECT_NE(message.find("CHOMPSTOP_DAILY_SECRET"), std::string::npos) << message;
        EXPECT_EQ(message.find(secret), std::string::npos) << message;
    }
}

// A front with no verifier threads and a process that only verifies share the work through the
// board's PostgreSQL; with SQLite there is one process, and it verifies.
TEST(SettingsTest, FrontsAndVerifiersShareAPostgresBoard) {
    const std::map<std::string, std::string> codes = {{"CHOMPSTOP_WRITE_CODE", WriteCodeLike('a')},
                                                      {"CHOMPSTOP_READ_CODE", ReadCodeLike('0')}};
    const std::string postgres = "postgres://board@db.example/board";
    const struct {
        std::vector<std::string> arguments;
        std::string refusal;  // empty: taken
    } cases[] = {
        {{"--port", "1"}, ""},
        {{"--port", "1", "--db", postgres, "--replay-workers", "0"}, ""},
        {{"--db", postgres, "--verifier-only", "on"}, ""},  // no HTTP, so no port
        {{"--port", "1", "--replay-workers", "0"}, "replay_workers 0 leaves the rounds to verifier processes"},
        {{"--verifier-only", "on"}, "verifier_only: a verifier takes its work from the board's PostgreSQL"},
        {{"--db", postgres, "--verifier-only", "on", "--replay-workers", "0"},
         "verifier_only: replay_workers must be at least 1"},
        {{"--port", "1", "--verification-answer-timeout-ms", "5"}, "verification_answer_timeout_ms: expected"},
    };
    for (const auto& [arguments, refusal] : cases) {
        std::string joined;
        for (const std::string& argument : arguments) joined += argument + " ";
        try {
            const Settings settings = Settings::FromCommandLine(arguments, codes, "/nonexistent/default.conf");
            EXPECT_EQ(refusal, "") << joined;
        } catch (const std::invalid_argument& refused) {
            EXPECT_NE(refusal, "") << joined << ": " << refused.what();
            EXPECT_EQ(std::string(refused.what()).rfind(refusal, 0), 0u) << joined << ": " << refused.what();
        }
    }
    EXPECT_FALSE(Settings::FromCommandLine({"--port", "1"}, codes, "/nonexistent/default.conf").replayWorkers);
}

TEST(SettingsTest, ListsAreCommaSeparated) {
    const Settings settings = Settings::FromCommandLine(
        {"--port", "1", "--trusted-proxies", " 10.0.0.1, ::1,", "--allowed-origins", "https://a.example,http://b.example:8080"},
        {{"CHOMPSTOP_WRITE_CODE", WriteCodeLike('a')}, {"CHOMPSTOP_READ_CODE", ReadCodeLike('0')}}, "unused");
    EXPECT_EQ(settings.trustedProxies, (std::vector<std::string>{"10.0.0.1", "::1"}));
    EXPECT_EQ(settings.allowedOrigins, (std::vector<std::string>{"https://a.example", "http://b.example:8080"}));
    const Settings hosts = Settings::FromCommandLine(
        {"--port", "1", "--allowed-hosts", "board.example, play.example:8443", "--proxy-header", "forwarded"},
        {{"CHOMPSTOP_WRITE_CODE", WriteCodeLike('a')}, {"CHOMPSTOP_READ_CODE", ReadCodeLike('0')}}, "unused");
    EXPECT_EQ(hosts.allowedHosts, (std::vector<std::string>{"board.example", "play.example:8443"}));
    EXPECT_EQ(hosts.proxyHeader, Settings::ProxyHeader::Forwarded);
}

// The game's build and the service read one file: a mistake in it is the same mistake, in the
// same words, to both.
TEST(SettingsTest, TheGameAndTheServiceTellTheSameMistakeInTheSameWords) {
    TemporaryDirectory directory;
    const auto config = directory.Path() / "board.conf";
    const std::string good = "port=9000\nbase_url=http://x/lb/\nwrite_code=" + WriteCodeLike('a') + "\nread_code=" + ReadCodeLike('b') + "\n";
    const std::pair<std::string, std::string> mistakes[] = {
        {good + "board_mode verified\n", ":5: expected key=value"},
        {good + "# the same again\nport=9001\n", ":6: \"port\" is given twice (first on line 1)"},
        {"=9000\n" + good, ":1: expected key=value"},
    };
    for (const auto& [text, where] : mistakes) {
        std::ofstream(config, std::ios::trunc) << text;
        const std::string expected = config.string() + where;
        engine::Log log(engine::Log::Echo::Silent);
        EXPECT_FALSE(game::LeaderboardSettings::LoadFile(config.string(), log)) << text;
        EXPECT_TRUE(log.Contains(expected)) << ::testing::PrintToString(log.Texts());
        try {
            Settings::FromCommandLine({"--config", config.string()}, {}, "unused");
            ADD_FAILURE() << "the service started with " << text;
        } catch (const std::invalid_argument& refused) {
            EXPECT_EQ(refused.what(), expected);
        }
    }
}

// A key the service does not know, or a value it refuses, is told with the file and line too,
// in the words the shared reader uses for a file whose reader lists its keys.
TEST(SettingsTest, AnUnknownKeyOrABadValueInTheFileNamesItsLine) {
    TemporaryDirectory directory;
    const auto config = directory.Path() / "board.conf";
    const std::string codes = "write_code=" + WriteCodeLike('a') + "\nread_code=" + ReadCodeLike('b') + "\n";
    const std::pair<std::string, std::string> mistakes[] = {
        {codes + "port=9000\ncolour=blue\n", ":4: unknown setting \"colour\""},
        {codes + "# below\nport=ninety\n", ":4: port: expected a whole number from 0 to 65535, got \"ninety\""},
    };
    for (const auto& [text, where] : mistakes) {
        std::ofstream(config, std::ios::trunc) << text;
        try {
            Settings::FromCommandLine({"--config", config.string()}, {}, "unused");
            ADD_FAILURE() << "the service started with " << text;
        } catch (const std::invalid_argument& refused) {
            EXPECT_EQ(refused.what(), config.string() + where);
        }
    }
}

TEST(SettingsTest, TheRepositorysConfigFileIsComplete) {
    const Settings settings = Settings::FromCommandLine(
        {"--config", CHOMPSTOP_SOURCE_DIRECTORY "/config/leaderboard.conf"}, {}, "unused");
    ASSERT_TRUE(settings.port.has_value());
    std::string error;
    const std::optional<engine::SettingsText> file = engine::SettingsText::Read(CHOMPSTOP_SOURCE_DIRECTORY "/config/leaderboard.conf", error);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(file->Find("base_url"));
    EXPECT_EQ(file->Find("base_url")->value, "http://127.0.0.1:" + std::to_string(*settings.port) + "/lb/");
}

}  // namespace
}  // namespace chompstop::server
