#include "recorded_rounds.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "temporary_directory.h"

namespace chompstop::server::testing {
namespace {

std::vector<std::string> PlayRounds(std::size_t count, std::uint64_t seed) {
    const TemporaryDirectory directory;
    const std::filesystem::path rounds = directory.Path() / "rounds";
    std::filesystem::create_directories(rounds);
    const std::string command = std::string("'") + CHOMPSTOP_GAME_BINARY + "' --headless --autoplay --rounds " + std::to_string(count) +
                                " --seed " + std::to_string(seed) +
                                " --data-dir '" + (directory.Path() / "data").string() + "' --keep-rounds '" +
                                rounds.string() + "' --assets '" + GameAssetsDirectory() + "' > /dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(rounds)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> records;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        records.push_back(bytes.str());
    }
    EXPECT_EQ(records.size(), count) << "the autoplay kept no rounds in " << rounds;
    return records;
}

}  // namespace

std::string GameAssetsDirectory() { return std::string(CHOMPSTOP_SOURCE_DIRECTORY) + "/assets"; }

const std::vector<std::string>& RecordedRounds() {
    static const std::vector<std::string> rounds = PlayRounds(3, 11);
    return rounds;
}

std::string RoundDealtFrom(std::uint64_t seed) {
    std::vector<std::string> played = PlayRounds(1, seed);
    return played.empty() ? std::string() : std::move(played.front());
}

}  // namespace chompstop::server::testing
