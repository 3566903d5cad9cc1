#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/replay/round_record.h"

namespace engine {
class World;
}  // namespace engine

namespace game {

class RoundRecorder;

// Plays a recorded round into a world that was set up like the one it was played in (the same
// objects before the scenes: the interface input, the platform services, the recorder), with its
// scenes registered and nothing loaded yet. Begin writes the recorded level into the world's data
// directory, hands the record to the recorder, loads the menu and then the round, whose start the
// recorder puts back; each NextFrame then pauses or resumes the world where that came from
// outside before the frame, queues the frame's presses and answers its length for
// World::RunFrameTicks. When every frame has run, the round has ended exactly where it ended.
class RoundPlayback {
public:
    explicit RoundPlayback(RoundRecord record) : record_(std::move(record)) {}

    // False, with the reason, when the data directory cannot take the level file.
    bool Begin(engine::World& world, RoundRecorder& recorder, std::string& error);
    // The next frame's length in ticks, its press queued; nothing once every frame has been given.
    std::optional<std::int64_t> NextFrame(engine::World& world);

    const RoundRecord& Record() const { return record_; }
    std::uint32_t FramesGiven() const { return framesGiven_; }

private:
    RoundRecord record_;
    std::size_t run_ = 0;
    std::uint32_t inRun_ = 0;
    std::size_t press_ = 0;
    std::size_t control_ = 0;
    std::size_t pause_ = 0;
    std::uint32_t framesGiven_ = 0;
};

}  // namespace game
