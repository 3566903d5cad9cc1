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
        EXPECT_TRUE(log.Contains("Advert setting game_id is missing or malformed: seven decimal digits"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, AdvertSettingsTest,
    ::testing::Values(SettingsCase{"game_id=1234567\n", "1234567"},
                      SettingsCase{"# comment\n  game_id =  7654321 \r\nother=x\n", "7654321"},
                      SettingsCase{"", std::nullopt}, SettingsCase{"game_id=123456\n", std::nullopt},
                      SettingsCase{"game_id=12345678\n", std::nullopt}, SettingsCase{"game_id=12345a7\n", std::nullopt},
                      SettingsCase{"#game_id=1234567\n", std::nullopt}));

// The repository's root, taken from this file's own path.
std::string SourceRoot() {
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
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
