#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/ui/interface_motion.h"
#include "game/replay/round_record.h"
#include "game/replay/round_report.h"

namespace chompstop::server {

// Plays a recorded round headless in the game's own simulation, in the world the game plays
// every record in (game::PlaybackWorld). Each round gets a world of its own and a data directory
// of its own (under `scratchRoot`), removed afterwards, so rounds played at the same time on
// several threads share nothing.
class RoundReplayer {
public:
    struct Outcome {
        // Abandoned: the caller gave up on it (the service is stopping). FramesAfterEnd: the round
        // ended before the record's last frame (playback stops there). OutOfCpuAllowance: it used
        // the CPU time it was allowed.
        enum class End { Finished, DidNotEnd, FramesAfterEnd, TimedOut, OutOfCpuAllowance, Abandoned, Failed };
        End end = End::Failed;
        // What the playback itself came to.
        int score = 0;
        std::uint64_t startHash = 0;
        std::uint64_t endHash = 0;
        std::uint32_t frames = 0;
        // What the recorder tallied of the round played back (its kill-presses among them).
        game::RoundReport report;
        std::string problem;  // for Failed
    };

    // `motions` are the interface's motions from the game's assets (they move controls, and so
    // where a press lands); they must outlive the replayer.
    RoundReplayer(const engine::InterfaceMotions& motions, std::filesystem::path scratchRoot)
        : motions_(motions), scratchRoot_(std::move(scratchRoot)) {}

    // How many frames run between two looks at the thread's CPU time, which costs a system call:
    // a playback overruns its allowance by at most these frames.
    static constexpr std::uint32_t framesPerCpuLook = 8;

    // Stops before the first frame that would start past `deadline` (wall time), once `abandon`
    // is set, or once the playback has used `cpuAllowanceSeconds` of the thread's CPU time.
    Outcome Play(const game::RoundRecord& record, std::chrono::steady_clock::time_point deadline,
                 const std::atomic<bool>* abandon = nullptr,
                 double cpuAllowanceSeconds = std::numeric_limits<double>::infinity()) const;

private:
    const engine::InterfaceMotions& motions_;
    std::filesystem::path scratchRoot_;
};

}  // namespace chompstop::server
