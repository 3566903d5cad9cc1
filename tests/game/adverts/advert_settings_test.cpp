#include "game/adverts/advert_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/log.h"

namespace {

using game::AdvertSettings;

struct SettingsCase {
    const char* text;
    std::optional<std::string> gameId;
    const char* error = "";
};

class AdvertSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(AdvertSettingsTest, ReadsASevenDigitIdentifierAndRefusesAnythingElse) {
    engine::Log log(engine::Log::Echo::Silent);
    const std::optional<AdvertSettings> settings = AdvertSettings::Parse(GetParam().text, log);
    ASSERT_EQ(settings.has_value(), GetParam().gameId.has_value());
    if (settings) {
        EXPECT_EQ(settings->gameId, *GetParam().gameId);
        EXPECT_TRUE(log.Lines().empty());
    } else {
        EXPECT_TRUE(log.Contains(GetParam().error)) << testing::PrintToString(log.Texts());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, AdvertSettingsTest,
    ::testing::Values(SettingsCase{"game_id=1234567\n", "1234567"},
                      SettingsCase{"# comment\n  game_id =  7654321 \r\nfill_rate=1\n", "7654321"},
                      SettingsCase{"", std::nullopt, "advert settings: game_id is missing: expected seven decimal digits"},
                      SettingsCase{"game_id=123456\n", std::nullopt, "advert settings:1: game_id: expected seven decimal digits"},
                      SettingsCase{"\ngame_id=12345678\n", std::nullopt, "advert settings:2: game_id: expected seven decimal digits"},
                      SettingsCase{"game_id=12345a7\n", std::nullopt, "advert settings:1: game_id: expected seven decimal digits"},
                      SettingsCase{"#game_id=1234567\n", std::nullopt, "advert settings: game_id is missing: expected seven decimal digits"},
                      // The file is the game's alone: a key it does not know is a slip, not another program's.
                      SettingsCase{"game_id=1234567\nfill_rat=0\n", std::nullopt, "advert settings:2: unknown setting \"fill_rat\""},
                      SettingsCase{"game_id=1234567\ngame_id=7654321\n", std::nullopt,
                                   "advert settings:2: \"game_id\" is given twice (first on line 1)"},
                      SettingsCase{"game_id 1234567\n", std::nullopt, "advert settings:1: expected key=value"}));

TEST(AdvertSettingsFillTest, TheFillRateIsAPlainNumberFromZeroToOneAndASlipKeepsEveryAdvert) {
    struct Case {
        const char* text;
        double fillRate;
        bool logged;
    };
    for (const Case& entry : {Case{"game_id=1234567\n", 1, false}, Case{"game_id=1234567\nfill_rate=0\n", 0, false},
                              Case{"game_id=1234567\nfill_rate = 0.25\n", 0.25, false},
                              Case{"game_id=1234567\nfill_rate=1.5\n", 1, true}, Case{"game_id=1234567\nfill_rate=-0.5\n", 1, true},
                              Case{"game_id=1234567\nfill_rate=nan\n", 1, true}, Case{"game_id=1234567\nfill_rate=1e-1\n", 1, true},
                              Case{"game_id=1234567\nfill_rate=.\n", 1, true}, Case{"game_id=1234567\nfill_rate=\n", 1, true}}) {
        engine::Log log(engine::Log::Echo::Silent);
        const std::optional<AdvertSettings> settings = AdvertSettings::Parse(entry.text, log);
        ASSERT_TRUE(settings.has_value()) << entry.text;
        EXPECT_EQ(settings->fillRate, entry.fillRate) << entry.text;
        EXPECT_EQ(log.Contains("advert settings:2: fill_rate: expected a number from 0 to 1; every advert is served"), entry.logged)
            << entry.text;
    }
}

// The repository's root, taken from this file's own path.
std::string SourceRoot() {
    // For /src/tests/game/adverts/advert_settings_test.cpp the root is /src/, with its slash kept
    // so that a relative path can be appended. A path that begins at tests/ gives an empty root,
    // and the file is then sought from the working directory.
    const std::string file = __FILE__;
    return file.substr(0, file.rfind("tests/game/adverts/"));
}

TEST(AdvertSettingsFileTest, TheShippedSettingsFileIsValid) {
    engine::Log log(engine::Log::Echo::Silent);
    EXPECT_TRUE(AdvertSettings::LoadFile(SourceRoot() + "config/adverts.conf", log).has_value());
}

TEST(AdvertSettingsFileTest, AMissingFileIsLoggedAndGivesNothing) {
    engine::Log log(engine::Log::Echo::Silent);
    EXPECT_FALSE(AdvertSettings::LoadFile("/nonexistent/adverts.conf", log).has_value());
    // One line means that the missing file is not also reported as a missing game_id.
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
