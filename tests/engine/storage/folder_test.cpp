/*
 * Checks the folder functions against a real directory tree: making nested folders, listing them,
 * and creating and removing temporary ones. Each test works below its own root, which is removed
 * before and after it. The temporary folder test also changes the process's TMPDIR for a few calls
 * and puts it back before it checks anything.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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

    // Removes the root but does not create it, so tests start without one and have to make it
    // themselves.
    void SetUp() override { std::filesystem::remove_all(directory); }
    void TearDown() override { std::filesystem::remove_all(directory); }
};

TEST_F(FolderTest, MakesNestedFoldersAndListsThemInNameOrder) {
    EXPECT_FALSE(engine::IsFolder(root));
    // One call makes the root, b and deep.
    ASSERT_TRUE(engine::EnsureDirectory(root + "/b/deep"));
    EXPECT_TRUE(engine::EnsureDirectory(root + "/b/deep")) << "a folder that is there already is fine";
    ASSERT_TRUE(engine::EnsureDirectory(root + "/a"));
    ASSERT_TRUE(engine::WriteFileAtomically(root + "/c.svg", "c"));
    ASSERT_TRUE(engine::WriteFileAtomically(root + "/b/deep/z.svg", "z"));
    ASSERT_TRUE(engine::WriteFileAtomically(root + "/b/y.json", "y"));

    // Lists direct children, files and folders sorted together by name; what lies inside b does
    // not show up.
    const std::vector<engine::FolderEntry> entries = engine::FolderEntries(root);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_TRUE(entries[0].isFolder);
    EXPECT_EQ(entries[1].name, "b");
    EXPECT_EQ(entries[2].name, "c.svg");
    EXPECT_FALSE(entries[2].isFolder);

    // Goes down into subfolders and gives paths relative to the root. The empty folder a adds
    // nothing, and b/deep/z.svg precedes b/y.json because d sorts before y.
    EXPECT_EQ(engine::FilesBelow(root), (std::vector<std::string>{"b/deep/z.svg", "b/y.json", "c.svg"}));
    EXPECT_TRUE(engine::FileExists(root + "/c.svg"));
    EXPECT_FALSE(engine::FileExists(root + "/b")) << "a folder is not a file";
}

TEST_F(FolderTest, AFileInTheWayIsNoFolder) {
    ASSERT_TRUE(engine::EnsureDirectory(root));
    ASSERT_TRUE(engine::WriteFileAtomically(root + "/taken", "x"));
    EXPECT_FALSE(engine::EnsureDirectory(root + "/taken"));
    // A file cannot have children either, so a path through it fails just as the file's own path
    // does.
    EXPECT_FALSE(engine::EnsureDirectory(root + "/taken/below"));
    EXPECT_TRUE(engine::FolderEntries(root + "/missing").empty());
    EXPECT_TRUE(engine::FilesBelow(root + "/missing").empty());
}

// The scratch folders of a played-back or watched round: fresh, private, and removed with all
// they hold, without following a link out of them.
TEST_F(FolderTest, MakesPrivateTemporaryFoldersAndRemovesTheirTrees) {
    ASSERT_TRUE(engine::EnsureDirectory(root + "/tmp"));
    ASSERT_TRUE(engine::WriteFileAtomically(root + "/kept.txt", "kept"));
    const char* previous = std::getenv("TMPDIR");
    // Copied because a later setenv may invalidate the pointer from getenv; after that the pointer
    // serves only to tell whether the variable was set.
    const std::string saved = previous ? previous : "";
    ::setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    const std::string first = engine::MakeTemporaryFolder("chompstop-test-");
    const std::string second = engine::MakeTemporaryFolder("chompstop-test-");
    ::setenv("TMPDIR", (root + "/missing").c_str(), 1);
    // TMPDIR now names a folder that does not exist; the failure is reported as an empty path.
    const std::string nowhere = engine::MakeTemporaryFolder("chompstop-test-");
    // Restored before the first assertion after the change, since a failing ASSERT leaves the test
    // at once and would pass the altered TMPDIR on to later tests.
    if (previous)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");

    EXPECT_TRUE(nowhere.empty()) << nowhere;
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(first.rfind(root + "/tmp/chompstop-test-", 0), 0u) << first;
    struct stat status {};
    ASSERT_EQ(::stat(first.c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u) << "only its owner may enter it";

    ASSERT_TRUE(engine::EnsureDirectory(first + "/deep/deeper"));
    ASSERT_TRUE(engine::WriteFileAtomically(first + "/deep/deeper/level.bin", "x"));
    ASSERT_TRUE(engine::WriteFileAtomically(first + "/scores.bin", "y"));
    ASSERT_EQ(::symlink((root + "/kept.txt").c_str(), (first + "/link").c_str()), 0);
    // This link points at a folder that contains the tree being removed; following it would delete
    // kept.txt and the second folder, or go round in circles.
    ASSERT_EQ(::symlink(root.c_str(), (first + "/deep/up").c_str()), 0);
    EXPECT_TRUE(engine::RemoveFolderTree(first));
    EXPECT_FALSE(engine::IsFolder(first));
    EXPECT_TRUE(engine::FileExists(root + "/kept.txt")) << "a link's target is not removed";
    EXPECT_TRUE(engine::IsFolder(second));
    EXPECT_FALSE(engine::RemoveFolderTree(first)) << "nothing there";
}

}  // namespace
