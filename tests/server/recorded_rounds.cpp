#include "recorded_rounds.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/random.h"
#include "game/replay/playback_world.h"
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

void Rehash(game::RoundRecord& record, const engine::InterfaceMotions& motions) {
    game::PlaybackWorld playback(record, {.motions = &motions, .scratchParent = {}, .logEcho = engine::Log::Echo::Silent});
    std::string error;
    if (!playback.Begin(error)) {
        ADD_FAILURE() << error;
        return;
    }
    record.startHash = playback.Replayed().startHash;
    playback.RunToEnd();
    if (!playback.Ended()) return;
    const game::RoundRecord& again = playback.Replayed();
    record.endHash = again.endHash;
    record.score = again.score;
    record.frames = again.frames;
    const std::uint32_t frames = again.FrameCount();
    const auto after = [frames](const auto& input) { return input.frame >= frames; };
    std::erase_if(record.presses, after);
    std::erase_if(record.pauses, after);
    std::erase_if(record.controlPresses, after);
}

std::uint64_t DealingSeed(const game::RoundRecord& record, std::uint64_t first, int tried) {
    for (std::uint64_t seed = first; seed < first + static_cast<std::uint64_t>(tried); ++seed)
        if (engine::Random(seed).GetState() == record.random) return seed;
    return 0;
}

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
