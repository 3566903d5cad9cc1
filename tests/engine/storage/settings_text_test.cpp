#include "engine/storage/settings_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using engine::SettingsText;

constexpr std::string_view knownKeys[] = {"port", "bind", "note"};

TEST(SettingsTextTest, ReadsEntriesInOrderWithTheirLines) {
    std::string error;
    const auto settings = SettingsText::Parse("# heading\n\n  port = 80 \r\n\tbind=a=b\nnote=\n#x=1\n", "a.conf", error, knownKeys);
    ASSERT_TRUE(settings) << error;
    const std::vector<std::pair<std::string, std::string>> expected = {{"port", "80"}, {"bind", "a=b"}, {"note", ""}};
    ASSERT_EQ(settings->Entries().size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(settings->Entries()[index].key, expected[index].first);
        EXPECT_EQ(settings->Entries()[index].value, expected[index].second);
    }
    // Comment and blank lines count: the line is the one an editor shows.
    EXPECT_EQ(settings->Find("port")->line, 3);
    EXPECT_EQ(settings->Find("note")->line, 5);
    EXPECT_EQ(settings->Find("x"), nullptr);
    EXPECT_EQ(settings->ErrorAt(*settings->Find("bind"), "bind: no such address"), "a.conf:4: bind: no such address");
}

TEST(SettingsTextTest, EachMistakeIsToldWithItsFileAndLine) {
    struct Case {
        const char* text;
        bool keysListed;
        const char* error;
    };
    const Case cases[] = {
        {"port=1\njust words\n", false, "a.conf:2: expected key=value"},
        {"# a pasted code, which is not repeated\nsecret-code-0123\n", false, "a.conf:2: expected key=value"},
        {" = 5\n", false, "a.conf:1: expected key=value"},
        {"port=1\n\n# again\nport = 2\n", false, "a.conf:4: \"port\" is given twice (first on line 1)"},
        {"port=1\ncolour=blue\n", true, "a.conf:2: unknown setting \"colour\""},
        {"Port=1\n", true, "a.conf:1: unknown setting \"Port\""},
        // The first mistake in the file is the one told.
        {"nonsense\nport=1\nport=2\n", false, "a.conf:1: expected key=value"},
    };
    for (const Case& entry : cases) {
        std::string error;
        const auto settings =
            entry.keysListed ? SettingsText::Parse(entry.text, "a.conf", error, knownKeys) : SettingsText::Parse(entry.text, "a.conf", error);
        EXPECT_FALSE(settings) << entry.text;
        EXPECT_EQ(error, entry.error) << entry.text;
    }
    // Without a list of keys any key is taken: a shared file holds other programs' settings.
    std::string error;
    EXPECT_TRUE(SettingsText::Parse("colour=blue\n", "a.conf", error));
}

TEST(SettingsTextTest, ReadsAFileAndNamesOneItCannotRead) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("chompstop-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".conf");
    std::ofstream(path) << "port=1\nport=2\n";
    std::string error;
    EXPECT_FALSE(SettingsText::Read(path.string(), error));
    EXPECT_EQ(error, path.string() + ":2: \"port\" is given twice (first on line 1)");
    std::filesystem::remove(path);
    EXPECT_FALSE(SettingsText::Read(path.string(), error));
    EXPECT_EQ(error, "cannot read settings file \"" + path.string() + "\"");
}

}  // namespace
