#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/replay/round_playback.h"
#include "game/replay/round_record.h"
#include "game/replay/round_recorder.h"
#include "game/replay/round_report.h"

namespace engine {
class InterfaceMotions;
}  // namespace engine

namespace game {

// A recorded round played again in a world of its own, built as every world that plays a round
// is built: on the record's screen and seed, a scratch folder for its files (the level it starts
// from, the highscores its end writes) that is removed with it, preferences kept in memory (the
// record carries those that shape the round), the objects every scene keeps, the scenes and the
// recorder that puts the round's start back. Nothing of the player's own world or files is read
// or written, so it can run beside a world that is being played, on the same thread.
//
// This is the one way a record is played: from the command line, by the leaderboard service, by
// the tests and benchmarks. After the last frame, Check says whether the round came out as it was
// recorded.
class PlaybackWorld {
public:
    struct Setup {
        // The interface's motions: they move controls, and so where a press lands. They must
        // outlive the playback; without them a round played with them may come out otherwise.
        const engine::InterfaceMotions* motions = nullptr;
        // Where the scratch folder goes; the system's temporary folder when empty.
        std::string scratchParent;
        engine::Log::Echo logEcho = engine::Log::Echo::Silent;
    };

    // How the round that was played again compares with its record.
    enum class Verdict { AsRecorded, OtherStart, PlayedDifferently, DidNotEnd };

    PlaybackWorld(RoundRecord record, Setup setup);
    PlaybackWorld(const PlaybackWorld&) = delete;
    PlaybackWorld& operator=(const PlaybackWorld&) = delete;
    ~PlaybackWorld();

    // Builds the world and loads the round. False, with the reason, when its files have no room.
    bool Begin(std::string& error);

    // The next recorded frame's length in ticks, with its presses and pauses given to the world,
    // for a platform that runs the world's frames itself; nothing once every frame has been given
    // or the round has ended (a round that ends before its record does played differently, and
    // the frames after its end would only start another).
    std::optional<std::int64_t> NextFrame();
    // Runs the next recorded frame; false, running nothing, once NextFrame has nothing.
    bool RunNextFrame();
    // Runs every frame that is left.
    void RunToEnd();

    engine::World& World() { return world_; }
    const engine::World& World() const { return world_; }
    const RoundRecord& Record() const { return playback_.Record(); }
    std::uint32_t FramesRun() const { return playback_.FramesGiven(); }
    bool FramesLeft() const { return begun_ && !finished_ && playback_.FramesGiven() < frameCount_; }

    // Whether the round has reached its end (the recorder closed it).
    bool Ended() const { return finished_.has_value(); }
    // The round as the recorder took it down while it played again (its score and hashes): the
    // first round that ended, or the one still being played.
    const RoundRecord& Replayed() const;
    const RoundReport& Report() const;
    // Meant once every frame has run.
    Verdict Check() const;
    static std::string_view Explain(Verdict verdict);

private:
    // A folder of its own, removed with everything in it when the playback goes.
    class ScratchFolder {
    public:
        explicit ScratchFolder(const std::string& parent);
        ScratchFolder(const ScratchFolder&) = delete;
        ScratchFolder& operator=(const ScratchFolder&) = delete;
        ~ScratchFolder();
        const std::string& Path() const { return path_; }

    private:
        std::string path_;
    };

    const RoundRecorder& TheRecorder() const;

    Setup setup_;
    RoundPlayback playback_;
    // Declared before the world, so that the folder outlives every file the world holds open.
    ScratchFolder scratch_;
    engine::World world_;
    engine::Handle<RoundRecorder> recorder_;
    struct Finished {
        RoundReport report;
        RoundRecord record;
    };
    std::optional<Finished> finished_;
    std::uint32_t frameCount_ = 0;
    bool begun_ = false;
};

}  // namespace game
