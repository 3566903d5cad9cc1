#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/atomic_file.h"
#include "engine/storage/folder.h"

namespace {

class FolderTest : public ::testing::Test {
protected:
    std::filesystem::path directory = std::filesystem::temp_directory_path() /
                                      ("chompstop-folder-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string root = directory.string();

    void SetUp() override { std::filesystem::remove_all(directory); }
    void TearDown() override { std::filesystem::remove_all(directory); }
};

TEST_F(FolderTest, MakesNestedFoldersAndListsThemInNameOrder) {
    EXPECT_FALSE(engine::IsFolder(root));
    ASSERT_TRUE(engine::EnsureDirectory(root + "/b/deep"));
    EXPECT_TRUE(engine::EnsureDirectory(root + "/b/deep")) << "a folder that is there already is fine";
    ASSERT_TRUE(engine::EnsureDirectory(root + "/a"));
    ASSERT_TRUE(engine::WriteFileAtomically(root + "/c.svg", "c"));
    ASSERT_TRUE(engine::WriteFileAtomically(root + "/b/deep/z.svg", "z"));
    ASSERT_TRUE(engine::WriteFileAtomically(root + "/b/y.json", "y"));

    const std::vector<engine::FolderEntry> entries = engine::FolderEntries(root);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_TRUE(entries[0].isFolder);
    EXPECT_EQ(entries[1].name, "b");
    EXPECT_EQ(entries[2].name, "c.svg");
    EXPECT_FALSE(entries[2].isFolder);

    EXPECT_EQ(engine::FilesBelow(root), (std::vector<std::string>{"b/deep/z.svg", "b/y.json", "c.svg"}));
    EXPECT_TRUE(engine::FileExists(root + "/c.svg"));
    EXPECT_FALSE(engine::FileExists(root + "/b")) << "a folder is not a file";
}

TEST_F(FolderTest, AFileInTheWayIsNoFolder) {
    ASSERT_TRUE(engine::EnsureDirectory(root));
    ASSERT_TRUE(engine::WriteFileAtomically(root + "/taken", "x"));
    EXPECT_FALSE(engine::EnsureDirectory(root + "/taken"));
    EXPECT_FALSE(engine::EnsureDirectory(root + "/taken/below"));
    EXPECT_TRUE(engine::FolderEntries(root + "/missing").empty());
    EXPECT_TRUE(engine::FilesBelow(root + "/missing").empty());
}

}  // namespace
