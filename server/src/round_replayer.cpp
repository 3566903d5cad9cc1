#include "round_replayer.h"

#include <atomic>
#include <cmath>
#include <string>

#include "game/replay/playback_world.h"
#include "thread_cpu_time.h"

namespace chompstop::server {

RoundReplayer::Outcome RoundReplayer::Play(const game::RoundRecord& record, std::chrono::steady_clock::time_point deadline,
                                           const std::atomic<bool>* abandon, double cpuAllowanceSeconds) const {
    Outcome outcome;
    const double cpuLimit = ThreadCpuSeconds() + cpuAllowanceSeconds;
    game::PlaybackWorld playback(record, {.motions = &motions_, .scratchParent = scratchRoot_.string(), .logEcho = engine::Log::Echo::Silent});
    if (std::string error; !playback.Begin(error)) {
        outcome.problem = error + " under " + scratchRoot_.string();
        return outcome;
    }
    // The clock is read before every frame (a look at it costs a small part of a frame), so
    // that a playback never runs a frame past its deadline, and a service stopping never waits
    // for more than the frame in hand.
    const bool allowanceBinds = !std::isinf(cpuAllowanceSeconds);
    for (std::uint32_t frame = 0; playback.FramesLeft(); ++frame) {
        if (abandon && abandon->load(std::memory_order_relaxed)) {
            outcome.end = Outcome::End::Abandoned;
            return outcome;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            outcome.end = Outcome::End::TimedOut;
            return outcome;
        }
        if (allowanceBinds && frame % framesPerCpuLook == 0 && ThreadCpuSeconds() > cpuLimit) {
            outcome.end = Outcome::End::OutOfCpuAllowance;
            return outcome;
        }
        playback.RunNextFrame();
    }
    // Nothing after the round's end is played (the playback stops there): a record padded with
    // idle frames costs no more than its round, and is refused.
    if (playback.Ended() && playback.FramesRun() < record.FrameCount()) {
        outcome.end = Outcome::End::FramesAfterEnd;
        return outcome;
    }
    const game::RoundRecord& again = playback.Replayed();
    outcome.end = playback.Check() == game::PlaybackWorld::Verdict::DidNotEnd ? Outcome::End::DidNotEnd : Outcome::End::Finished;
    outcome.score = again.score;
    outcome.startHash = again.startHash;
    outcome.endHash = again.endHash;
    outcome.frames = again.FrameCount();
    outcome.report = playback.Report();
    return outcome;
}

}  // namespace chompstop::server
