// Where the settings come from, and what the service refuses to start with.
#include <gtest/gtest.h>

#include <fstream>

#include "config_file.h"
#include "temporary_directory.h"
#include "settings.h"

namespace chompstop::server {
namespace {

using testing::TemporaryDirectory;

std::string write_code_like(char filler) { return std::string(44, filler); }
std::string read_code_like(char filler) { return std::string(24, filler); }

TEST(SettingsTest, FlagsOverrideTheEnvironmentWhichOverridesTheConfigFile) {
    TemporaryDirectory directory;
    const auto config = directory.path() / "board.conf";
    std::ofstream(config) << "# comment\n\n port = 9000 \nbind=0.0.0.0\nwrite_code=" << write_code_like('a')
                          << "\nread_code=" << read_code_like('b') << "\nbase_url=http://x/lb/\n";
    const Settings from_file = Settings::from_command_line({"--config", config.string()}, {}, "unused");
    EXPECT_EQ(from_file.port, 9000);
    EXPECT_EQ(from_file.bind_address, "0.0.0.0");
    EXPECT_EQ(from_file.write_code, write_code_like('a'));

    const Settings overridden = Settings::from_command_line(
        {"--config", config.string(), "--port=9100", "--bind", "127.0.0.2", "--rate-limit-per-second", "0"},
        {{"CHOMPSTOP_WRITE_CODE", write_code_like('C')}, {"CHOMPSTOP_READ_CODE", read_code_like('d')}}, "unused");
    EXPECT_EQ(overridden.port, 9100);
    EXPECT_EQ(overridden.bind_address, "127.0.0.2");
    EXPECT_EQ(overridden.write_code, write_code_like('C'));
    EXPECT_EQ(overridden.read_code, read_code_like('d'));
    EXPECT_EQ(overridden.rate_limit_per_second, 0);
}

TEST(SettingsTest, RefusesToStartWithMissingOrMalformedValues) {
    const std::map<std::string, std::string> codes = {{"CHOMPSTOP_WRITE_CODE", write_code_like('a')},
                                                      {"CHOMPSTOP_READ_CODE", read_code_like('0')}};
    const std::vector<std::pair<std::vector<std::string>, std::map<std::string, std::string>>> refused = {
        {{"--port", "1"}, {}},                                                      // no codes
        {{}, codes},                                                                // no port
        {{"--port", "70000"}, codes},
        {{"--port", "1", "--colour", "blue"}, codes},                               // unknown flag
        {{"--port", "1", "--write-code", write_code_like('a')}, codes},             // codes never as flags
        {{"--port", "1"}, {{"CHOMPSTOP_WRITE_CODE", write_code_like('a') + "a"},    // 45 characters
                           {"CHOMPSTOP_READ_CODE", read_code_like('0')}}},
        {{"--port", "1"}, {{"CHOMPSTOP_WRITE_CODE", write_code_like('a')},          // uppercase hex
                           {"CHOMPSTOP_READ_CODE", read_code_like('A')}}},
        {{"--port", "1", "--config", "/nonexistent/board.conf"}, codes},
        {{"--port", "1", "--web", "/nonexistent/web"}, codes},
        {{"--port"}, codes},
        {{"--port", "1", "--trusted-proxies", "127.0.0.1, proxy.example"}, codes},  // names are not addresses
        {{"--port", "1", "--allowed-origins", "chompstop.example"}, codes},         // no scheme
        {{"--port", "1", "--allowed-origins", "https://chompstop.example/"}, codes},  // a path is no origin
    };
    for (const auto& [arguments, environment] : refused) {
        std::string joined;
        for (const std::string& argument : arguments) joined += argument + " ";
        EXPECT_THROW(Settings::from_command_line(arguments, environment, "/nonexistent/default.conf"),
                     std::invalid_argument)
            << joined;
    }
}

TEST(SettingsTest, ListsAreCommaSeparated) {
    const Settings settings = Settings::from_command_line(
        {"--port", "1", "--trusted-proxies", " 10.0.0.1, ::1,", "--allowed-origins", "https://a.example,http://b.example:8080"},
        {{"CHOMPSTOP_WRITE_CODE", write_code_like('a')}, {"CHOMPSTOP_READ_CODE", read_code_like('0')}}, "unused");
    EXPECT_EQ(settings.trusted_proxies, (std::vector<std::string>{"10.0.0.1", "::1"}));
    EXPECT_EQ(settings.allowed_origins, (std::vector<std::string>{"https://a.example", "http://b.example:8080"}));
}

TEST(SettingsTest, TheRepositorysConfigFileIsComplete) {
    const Settings settings = Settings::from_command_line(
        {"--config", CHOMPSTOP_SOURCE_DIRECTORY "/config/leaderboard.conf"}, {}, "unused");
    ASSERT_TRUE(settings.port.has_value());
    std::string base_url;
    const ConfigFile file = ConfigFile::read(CHOMPSTOP_SOURCE_DIRECTORY "/config/leaderboard.conf");
    for (const auto& [key, value] : file.entries()) {
        if (key == "base_url") base_url = value;
    }
    EXPECT_EQ(base_url, "http://127.0.0.1:" + std::to_string(*settings.port) + "/lb/");
}

}  // namespace
}  // namespace chompstop::server
