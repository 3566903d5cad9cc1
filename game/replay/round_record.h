#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/adverts/local_advert_service.h"
#include "engine/core/random.h"
#include "game/flow/game_manager.h"

namespace game {

// Everything that decides one round, recorded as it is played: where it starts (the random
// source, the clock, the screen, the saved state and what the long-lived objects carry over from
// the round before) and what the player did (every frame's length and every press). Played back
// from the same start with the same frames, the round comes out the same to the last bit in every
// build. The state hashes at the start and the end tell a faithful playback from one that parted.
//
// On disk it is a framed record (engine/storage/binary_record.h), tag "CSRP": counts and
// numbers as variable-length integers, frame lengths as runs of equal lengths, presses as the
// frames between them and their place in eighths of a reference unit, then the pauses from
// outside, the controls pressed from the keyboard and the advertising service's answers. A
// four-minute round at a steady frame rate takes a few hundred bytes plus about six a
// press.
struct RoundRecord {
    // Changes whenever the game's rules change what a record plays to, so that an old record is
    // refused instead of played to a different end; the golden records (tests/game/replay/
    // golden_records/) fail the suite when it does not, and are made again after it did. 2: a press an interface control takes is no
    // longer also a punch, the play field's buttons are hit only by a press on them, and an
    // advert's screen steps aside while the world is paused. 3: a round begins from the state its
    // choices and its seed give (RoundStart), not from what the round before it left; a record of
    // version 2 carries that and plays as it did, but a board no longer takes such a start.
    static constexpr std::uint32_t SimulationVersion = 3;
    // Nothing longer is read: a long round of real play at a jittery frame rate stays far below.
    static constexpr std::size_t MaxBytes = 1 << 20;
    static constexpr std::uint32_t MaxFrames = 1 << 22;
    static constexpr std::size_t MaxNameLength = 64;
    static constexpr int MaxScreenSide = 16384;
    // Far beyond anything played, and far from the limits of the numbers that hold them: a clock
    // of 452 days, a level that costs 5 x 10^12 experience, a difficulty of ten million kills.
    static constexpr std::int64_t MaxStartTicks = std::int64_t{1} << 48;
    static constexpr int MaxLevel = 1'000'000;
    static constexpr float MaxDifficulty = 1e6f;
    static constexpr float MaxScoreMultiplier = 10.0f;
    // A spree grows by a few a kill; the best scores of a tireless perfect bot are tens of
    // millions after hours. Both stay far below these, and far from the limits of an int.
    static constexpr int MaxHitSpree = 10'000'000;
    static constexpr int MaxScore = 1'000'000'000;

    struct SafeArea {
        int left = 0, bottom = 0, right = 0, top = 0;
        bool operator==(const SafeArea&) const = default;
    };
    // `count` frames in a row of `ticks` each.
    struct FrameRun {
        std::int64_t ticks = 0;
        std::uint32_t count = 0;
        bool operator==(const FrameRun&) const = default;
    };
    // A press latched at the start of frame `frame` (0 is the round's first frame), at
    // (x, y) eighths of a reference unit from the bottom-left corner.
    struct Press {
        std::uint32_t frame = 0;
        std::int32_t x = 0, y = 0;
        bool operator==(const Press&) const = default;
    };

    std::uint32_t simulationVersion = SimulationVersion;
    // For the round's report: the seed the session was started with and the round's number in it.
    std::uint64_t seed = 0;
    int round = 0;

    int screenWidth = 1080, screenHeight = 1920;
    SafeArea safeArea;

    // The clock and the random source as the round scene began to be built.
    std::int64_t startTicks = 0;
    std::uint64_t startFrameIndex = 0;
    engine::Random::State random{};

    // The saved state that shapes a round: level and experience, the pump unlock, the chosen
    // shark skin and background, and the reduced-motion setting.
    int level = 0;
    int experience = 0;
    int unlockedPump = 0;
    std::string skin;
    std::string background;
    // The player's reduced motion: the camera holds still under it, and taps land through the camera.
    bool reducedMotion = false;

    // What the long-lived objects carry into the round: the state every round begins from
    // (RoundStart), the pump skin's difficulty growth alone being the player's. A playback builds
    // it again rather than taking it from here; the board refuses a record that says otherwise.
    GameManager::Carried game;
    bool gunActive = false;
    engine::LocalAdvertService::Carried advert;

    std::uint64_t startHash = 0;

    // A pause or resume that came from outside the round (a key, a hidden page, a turned phone),
    // in force from the frame `frame` on. The pause button and Resume are presses: they need none.
    struct PauseChange {
        std::uint32_t frame = 0;
        bool paused = false;
        bool operator==(const PauseChange&) const = default;
    };

    std::vector<FrameRun> frames;
    std::vector<Press> presses;
    // In the order they came; several can come before one frame.
    std::vector<PauseChange> pauses;
    // Controls pressed from the keyboard (a card, Resume, the revive offer), which the interface
    // alone takes, where they are and in the frames they came in.
    std::vector<Press> controlPresses;
    // The advertising service's answers, in the order it gave them: whether each advert asked for
    // was served. They come from outside the round, as a network's would. Nothing in a record
    // from before they were kept: such a round is served by the service's own draws, as it was.
    std::optional<std::vector<bool>> advertFills = std::vector<bool>{};

    // How it ended: the score and the state hash after the last frame.
    int score = 0;
    std::uint64_t endHash = 0;

    std::uint32_t FrameCount() const;
    // The game time the recorded frames cover, in clock ticks.
    std::int64_t GameTicks() const;
    // Appends one frame of `ticks` (extending the last run when it is the same length).
    void AddFrame(std::int64_t ticks);

    static std::string Encode(const RoundRecord& record);
    // Nothing for bytes that are not a whole, sound record of this format and simulation version
    // (records of an earlier format are refused as another version's, not read as this one).
    static std::optional<RoundRecord> Decode(std::string_view bytes);
    // Why Decode refused the bytes, for an error message.
    static std::string Problem(std::string_view bytes);
    // The simulation version a sound record was made by, whichever it is; nothing when the bytes
    // are not a record of this format. Tells a record of another game version from a damaged one.
    static std::optional<std::uint32_t> SimulationVersionOf(std::string_view bytes);
    // The same from a record's first HeadBytes bytes alone, its checksum unchecked: for a record
    // that was read whole when it was stored, where only its head is at hand (the board's list).
    static constexpr std::size_t HeadBytes = 20;
    static std::optional<std::uint32_t> SimulationVersionInHead(std::string_view head);
    // Whether Decode refused the bytes only for being another version's: a whole, sound record
    // of another format, or of this format and another simulation version (any, 2^32 and beyond
    // included). Such a record is not damaged; this version of the game cannot play it.
    static bool OfAnotherVersion(std::string_view bytes);

    bool operator==(const RoundRecord& other) const;
};

}  // namespace game
