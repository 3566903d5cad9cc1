#pragma once

#include <cstdint>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/frame_length_rule.h"
#include "game/replay/round_record.h"
#include "game/replay/round_report.h"

namespace chompstop::server {

// What a round played by a person on a real display looks like, checked on its record before any
// time is spent playing it: every frame is as long as a display's frame can be, and the presses
// come no faster than fingers tap.
class ReplayRules {
public:
    // The game's own clock steps only by these (engine/core/frame_length_rule.h), so a record
    // with another frame length was not written by the game: shorter is a round played in slow
    // motion, frame by frame, and longer a frame the game never runs.
    static constexpr std::int64_t ShortestFrameTicks = engine::FrameLengthRule::ShortestTicks;
    static constexpr std::int64_t LongestFrameTicks = engine::FrameLengthRule::LongestTicks;

    // At most this many presses in any stretch of one second of the round's time, and in any
    // stretch of a tenth of a second. One finger taps about 8 to 12 times a second at best; a
    // fast player drumming with both thumbs reaches about 20 a second, 2 or 3 in a tenth. The
    // autoplay's rounds press at most 4 times in a second and 2 in a tenth.
    int maxPressesPerSecond = 25;
    int maxPressesPerTenthSecond = 6;

    // How soon after a shark appears a person taps it: a reaction takes a fifth of a second or
    // more, so kill-presses sooner than this are a few lucky taps on a shark that came up where
    // the finger already was. More than the share of them, among at least so many kill-presses
    // (fewer say little), is a round played by a machine or in slow motion. Measured: people and
    // a bot that waits a human 220-450 ms have 0-1 % of them, a round slowed 4 times 66-85 %, a
    // perfect bot nearly all.
    int quickKillPressMilliseconds = 150;
    double maxQuickKillPressShare = 0.20;
    int fewestKillPressesJudged = 30;

    enum class Breach { None, FrameLength, Taps, KillPresses, Start };
    struct Verdict {
        Breach breach = Breach::None;
        std::string reason;  // for the refusal's answer
    };
    Verdict Check(const game::RoundRecord& record) const;
    // Whether the round begins from a start the game makes from the record's choices (see
    // game::RoundStart): anything the round before it could leave, or a choice the player has
    // not earned, is refused before the round is played.
    static Verdict CheckStart(const game::RoundRecord& record);
    // What only the playback shows: how soon the sharks were tapped dead.
    Verdict CheckPlayed(const game::RoundReport& report) const;

    // The densest presses of a round, for the checks and for measuring real rounds.
    struct TapCounts {
        int mostInASecond = 0;
        int mostInATenthSecond = 0;
        // The shortest time between two presses in different frames; -1 for fewer than two.
        std::int64_t shortestGapTicks = -1;
    };
    static TapCounts CountTaps(const game::RoundRecord& record);
};

}  // namespace chompstop::server
