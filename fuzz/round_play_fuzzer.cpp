// A round's record as anyone may send it to the board, read and then played as the service plays
// it: headless, in the game's own simulation. Whatever the record says, the playback ends after
// its frames (here at most a minute of them, to keep each run short), never crashes, and comes to
// the same end when played again.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "engine/ui/interface_motion_file.h"
#include "fuzz/fuzz_check.h"
#include "game/replay/round_record.h"
#include "round_replayer.h"

namespace {

constexpr std::uint32_t playedFrames = 3600;

const engine::InterfaceMotions& Motions() {
    static const engine::InterfaceMotions motions = [] {
        engine::InterfaceMotions read;
        std::string error;
        if (!engine::LoadInterfaceMotions(CHOMPSTOP_FUZZ_ASSETS "/animation/interface_motion.json", read, error)) {
            std::fprintf(stderr, "the interface motions: %s\n", error.c_str());
            std::abort();
        }
        return read;
    }();
    return motions;
}

std::filesystem::path ScratchRoot() {
    static const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("chompstop-round-play-" + std::to_string(::getpid()));
    return root;
}

// The record's first frames only, up to `limit`; presses and pauses after them are never reached.
void KeepFirstFrames(game::RoundRecord& record, std::uint32_t limit) {
    std::uint32_t kept = 0;
    std::size_t runs = 0;
    for (; runs < record.frames.size() && kept < limit; ++runs) {
        game::RoundRecord::FrameRun& run = record.frames[runs];
        if (run.count > limit - kept) run.count = limit - kept;
        kept += run.count;
    }
    record.frames.resize(runs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<game::RoundRecord> record = game::RoundRecord::Decode(bytes);
    if (!record) return 0;
    KeepFirstFrames(*record, playedFrames);

    const chompstop::server::RoundReplayer replayer(Motions(), ScratchRoot());
    using Outcome = chompstop::server::RoundReplayer::Outcome;
    // Far off: a playback that does not end is the fuzzer's timeout to find, not the deadline's.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::hours(1);
    const Outcome first = replayer.Play(*record, deadline);
    FUZZ_CHECK(first.end == Outcome::End::Finished || first.end == Outcome::End::DidNotEnd);
    FUZZ_CHECK(first.frames <= record->FrameCount());
    // A round is a function of its record: played again, it comes to the same end to the bit.
    const Outcome second = replayer.Play(*record, deadline);
    FUZZ_CHECK(second.end == first.end && second.score == first.score && second.startHash == first.startHash &&
               second.endHash == first.endHash && second.frames == first.frames);
    return 0;
}
