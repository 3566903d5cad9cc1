/*
 * Writes files into a scratch folder and reads them back, whole or up to a limit, and checks that
 * a missing file is told apart from an empty one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/storage/atomic_file.h"

namespace {

class FileReadTest : public ::testing::Test {
protected:
    // The test's name is part of the path, so tests of this fixture do not share a folder.
    std::filesystem::path directory = std::filesystem::temp_directory_path() /
                                      ("chompstop-file-read-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        // Clears what an interrupted earlier run may have left behind.
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }
};

TEST_F(FileReadTest, ReadsEveryByteOfAFileLargerThanOneRead) {
    // Binary bytes (zeros included) across several reads of the underlying buffer.
    std::string contents;
    // 7 and 256 share no factor, so each run of 256 bytes holds every byte value once, zero
    // included.
    for (int index = 0; index < 50000; ++index) contents.push_back(static_cast<char>(index * 7 % 256));
    const std::string path = (directory / "blob").string();
    ASSERT_TRUE(engine::WriteFileAtomically(path, contents));
    EXPECT_EQ(engine::ReadWholeFile(path), contents);
    EXPECT_EQ(engine::ReadFileStart(path, 1024), contents.substr(0, 1024));
    EXPECT_EQ(engine::ReadFileStart(path, 100000), contents) << "a limit past the end reads the whole file";

    const std::string empty = (directory / "empty").string();
    ASSERT_TRUE(engine::WriteFileAtomically(empty, ""));
    // An empty file gives an empty string, which is a result; a missing file gives no value at
    // all.
    EXPECT_EQ(engine::ReadWholeFile(empty), std::string());
}

TEST_F(FileReadTest, NothingForAMissingFileOrAFolder) {
    EXPECT_FALSE(engine::ReadWholeFile((directory / "missing").string()));
    EXPECT_FALSE(engine::ReadFileStart((directory / "missing").string(), 16));
    EXPECT_FALSE(engine::ReadWholeFile(directory.string()));
}

}  // namespace
