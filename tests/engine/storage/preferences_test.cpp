/*
 * Checks that preferences reach the disk, announce changes and recover from a damaged file. Each
 * test opens a store on a path in its own scratch folder, and reopening the same path with the
 * same header stands for a restart. The log is silent but keeps its lines, which lets the damage
 * test count them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/preferences.h"

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    std::filesystem::path directory = std::filesystem::temp_directory_path() /
                                      ("chompstop-preferences-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string path = (directory / "preferences").string();
    // The store is opened with this line, and a file that begins with another one counts as
    // damaged.
    const std::string header = "test-preferences 1";
    engine::Log log{engine::Log::Echo::Silent};

    void SetUp() override {
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }
};

TEST_F(PreferencesTest, ValuesSurviveAReloadIncludingAwkwardStrings) {
    {
        engine::Preferences preferences(log, path, header);
        EXPECT_EQ(preferences.GetInt("UnlockedPump"), 0) << "a key never written reads as 0";
        EXPECT_EQ(preferences.GetString("PlayerName"), "");
        preferences.SetInt("UnlockedPump", 1);
        // Tab, newline and backslash could be confused with the file's own separators or escapes,
        // so they must come back unchanged.
        preferences.SetString("PlayerName", "A\tB\nC\\");
        preferences.SetString("ActiveShark", "GoldShark");
    }
    // The first store has gone out of scope, so these values can only come from the file.
    engine::Preferences reloaded(log, path, header);
    EXPECT_EQ(reloaded.GetInt("UnlockedPump"), 1);
    EXPECT_EQ(reloaded.GetString("PlayerName"), "A\tB\nC\\");
    EXPECT_EQ(reloaded.GetString("ActiveShark"), "GoldShark");
    // No half-finished file may remain beside the real one after saving.
    EXPECT_FALSE(std::filesystem::exists(path + ".writing"));
}

TEST_F(PreferencesTest, ListenersHearOfEveryRealChangeByKey) {
    engine::Preferences preferences(log, path, header);
    std::vector<std::string> heard;
    // The key arrives as a view, so it is copied into a string that outlives the call.
    preferences.Changed.Subscribe([&](std::string_view key) { heard.emplace_back(key); });
    preferences.SetString("ActiveShark", "RedShark");
    preferences.SetString("ActiveShark", "RedShark");
    preferences.SetInt("UnlockedPump", 1);
    preferences.SetInt("UnlockedPump", 1);
    preferences.DeleteKey("ActiveShark");
    // Deleting a key that is already gone is no change and stays unheard.
    preferences.DeleteKey("ActiveShark");
    EXPECT_EQ(heard, (std::vector<std::string>{"ActiveShark", "UnlockedPump", "ActiveShark"})) << "the same value again is no change";
}

TEST_F(PreferencesTest, ADamagedFileIsLoggedKeptAsideAndReplaced) {
    {
        engine::Preferences preferences(log, path, header);
        preferences.SetString("PlayerName", "BOB");
    }
    const std::string whole = *engine::ReadWholeFile(path);
    // Cut off, not a preferences file, empty, another program's, a longer header that begins as ours.
    const std::string entry = whole.substr(whole.find('\n'));
    for (const std::string& damaged : {whole.substr(0, whole.size() - 3), std::string("garbage\n"), std::string(),
                                       "other-preferences 1" + entry, header + "2" + entry}) {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the store opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
        engine::Preferences preferences(log, path, header);
        EXPECT_EQ(preferences.GetString("PlayerName"), "");
        // Saving must work again after the damage; the next round then overwrites this good file
        // with its own damage.
        preferences.SetString("PlayerName", "BOB");
    }
    // One line for each of the five damaged files, so opening and saving add no others.
    EXPECT_EQ(log.Lines().size(), 5u);
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged-1"));
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged-5"));
    // The number counts up with each damaged file, so earlier copies are not overwritten. The
    // second round wrote the garbage.
    EXPECT_EQ(*engine::ReadWholeFile(path + ".damaged-2"), "garbage\n");
}

}  // namespace
