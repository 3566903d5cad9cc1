#include "game/replay/round_record.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include "engine/core/clock.h"
#include "engine/input/pointer_input.h"
#include "engine/storage/binary_record.h"

namespace {

using game::RoundRecord;

// Integer ticks, so frame lengths add up and compare exactly.
constexpr std::int64_t sixtieth = engine::Clock::TicksPerSecond / 60;

RoundRecord FourMinuteRound() {
    RoundRecord record;
    record.seed = 42;
    record.round = 3;
    record.screenWidth = 1170;
    record.screenHeight = 2532;
    record.safeArea = {0, 102, 0, 141};
    record.startTicks = 123456789;
    record.startFrameIndex = 4567;
    record.random = {1, 0xFFFFFFFF, 77, 0x80000000};
    record.level = 12;
    record.experience = 345;
    record.unlockedPump = 1;
    record.skin = "GoldShark";
    record.background = "Night";
    record.reducedMotion = true;
    record.game.localScore = 2200;
    record.game.extraDifficulty = 2;
    record.game.difficultyMultiplier = 7.3f;
    record.gunActive = true;
    record.advert = {engine::LocalAdvertService::State::Loading, 51.5, 40.25};
    record.startHash = 0x0123456789ABCDEFull;
    // Four minutes at 60 frames a second with a few late frames, and a tap every 0.6 s.
    for (std::uint32_t frame = 0; frame < 4 * 60 * 60; ++frame) record.AddFrame(frame % 1000 == 999 ? 2 * sixtieth : sixtieth);
    for (std::uint32_t frame = 0; frame < record.FrameCount(); frame += 36)
        record.presses.push_back({frame, static_cast<std::int32_t>(frame % 8640), static_cast<std::int32_t>(15360 - frame % 15360)});
    // Two thumbs landing in one frame are two presses of that frame.
    record.presses.insert(record.presses.begin() + 2, {record.presses[1].frame, 4000, 7000});
    // The page hidden and shown again, then P pressed twice before one frame.
    record.pauses = {{600, true}, {601, false}, {9000, true}, {9000, false}};
    // Keys on controls: a card picked with Enter, and the pause button's Resume twice in a frame.
    record.controlPresses = {{3, 4320, 7680}, {9000, 100, 200}, {9000, 100, 200}};
    record.score = 9120;
    record.endHash = 0xFEDCBA9876543210ull;
    return record;
}

// The same record framed as another format version.
std::string WithFormatVersion(std::string bytes, std::uint16_t version) {
    // The version is two bytes, low byte first, after the four bytes before it.
    bytes[4] = static_cast<char>(version & 0xFF);
    bytes[5] = static_cast<char>(version >> 8);
    // The last four bytes hold the checksum of all the others. It is worked out anew so that the
    // version is the reason for the refusal, not a mismatched checksum.
    const std::uint32_t checksum = engine::RecordWriter::Checksum(std::string_view(bytes).substr(0, bytes.size() - 4));
    for (int index = 0; index < 4; ++index) bytes[bytes.size() - 4 + index] = static_cast<char>((checksum >> (8 * index)) & 0xFF);
    return bytes;
}

// The same record as format 2 wrote it, before the keyboard's presses and the advertising
// service's answers were kept: their counts (one byte each, 0 for none and for "not kept") come
// just before the score and the end hash.
std::string AsFormatTwo(const RoundRecord& record) {
    RoundRecord unkept = record;
    unkept.advertFills.reset();
    unkept.controlPresses.clear();
    std::string bytes = RoundRecord::Encode(unkept);
    engine::RecordWriter scoreOnly("XXXX", 0);
    scoreOnly.AppendSignedVarint(record.score);
    const std::size_t scoreBytes = scoreOnly.Finish().size() - 14;
    const std::size_t controlCount = bytes.size() - 4 - 8 - scoreBytes - 2;
    EXPECT_EQ(bytes[controlCount], 0);
    EXPECT_EQ(bytes[controlCount + 1], 0);
    bytes.erase(controlCount, 2);
    const std::uint32_t length = static_cast<std::uint32_t>(bytes.size() - 14);
    for (int index = 0; index < 4; ++index) bytes[6 + index] = static_cast<char>((length >> (8 * index)) & 0xFF);
    return WithFormatVersion(bytes, 2);
}

TEST(RoundRecord, KeepsTheAdvertAnswersAndStillReadsRecordsFromBeforeThem) {
    RoundRecord record = FourMinuteRound();
    record.advertFills = std::vector<bool>{true, false, false, true};
    const std::optional<RoundRecord> again = RoundRecord::Decode(RoundRecord::Encode(record));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->advertFills, record.advertFills);

    const std::optional<RoundRecord> old = RoundRecord::Decode(AsFormatTwo(record));
    ASSERT_TRUE(old) << RoundRecord::Problem(AsFormatTwo(record));
    EXPECT_FALSE(old->advertFills) << "a record from before the answers has none, not an empty list";
    EXPECT_EQ(old->presses, record.presses);
    EXPECT_EQ(old->endHash, record.endHash);
    // Written again, it keeps that meaning.
    const std::optional<RoundRecord> rewritten = RoundRecord::Decode(RoundRecord::Encode(*old));
    ASSERT_TRUE(rewritten);
    EXPECT_FALSE(rewritten->advertFills);
    EXPECT_EQ(RoundRecord::SimulationVersionOf(AsFormatTwo(record)), RoundRecord::SimulationVersion);
}

TEST(RoundRecord, ReadsBackWhatItWroteInAFewKilobytes) {
    const RoundRecord record = FourMinuteRound();
    const std::string bytes = RoundRecord::Encode(record);
    const std::optional<RoundRecord> again = RoundRecord::Decode(bytes);
    ASSERT_TRUE(again);
    EXPECT_TRUE(*again == record);
    // Late frames last two sixtieths but count once each, so the total stays 4 · 60 · 60.
    EXPECT_EQ(again->FrameCount(), 14400u);
    // 400 taps in four minutes, a busy round: a few kilobytes.
    EXPECT_LT(bytes.size(), 4096u) << bytes.size();
    EXPECT_EQ(RoundRecord::Problem(bytes), "");
}

TEST(RoundRecord, RefusesWhatIsNotAWholeSoundRecordOfThisVersion) {
    const std::string good = RoundRecord::Encode(FourMinuteRound());
    RoundRecord otherVersion = FourMinuteRound();
    otherVersion.simulationVersion = RoundRecord::SimulationVersion + 1;
    RoundRecord pressAfterTheEnd = FourMinuteRound();
    pressAfterTheEnd.presses.push_back({pressAfterTheEnd.FrameCount(), 0, 0});
    RoundRecord crowdedFrame = FourMinuteRound();
    crowdedFrame.presses.insert(crowdedFrame.presses.begin() + 1, engine::PointerInput::MaxPressesPerFrame,
                                crowdedFrame.presses[1]);
    RoundRecord endlessFrame = FourMinuteRound();
    endlessFrame.frames.front().ticks = engine::Clock::TicksPerSecond;
    RoundRecord tooManyFrames = FourMinuteRound();
    tooManyFrames.frames.push_back({sixtieth, RoundRecord::MaxFrames});
    RoundRecord pauseAfterTheEnd = FourMinuteRound();
    pauseAfterTheEnd.pauses.push_back({pauseAfterTheEnd.FrameCount(), true});
    RoundRecord keyAfterTheEnd = FourMinuteRound();
    keyAfterTheEnd.controlPresses.push_back({keyAfterTheEnd.FrameCount(), 10, 10});
    RoundRecord noScreen = FourMinuteRound();
    noScreen.screenWidth = 0;
    RoundRecord longName = FourMinuteRound();
    longName.skin.assign(RoundRecord::MaxNameLength + 1, 'x');
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x10;
    std::string otherTag = good;
    otherTag[0] = 'X';

    const struct {
        const char* what;
        std::string bytes;
        std::string problem;
    } cases[] = {
        {"nothing", "", "not a round's record, or cut off or damaged"},
        {"cut off", good.substr(0, good.size() - 7), "not a round's record, or cut off or damaged"},
        {"one byte changed", flipped, "not a round's record, or cut off or damaged"},
        {"another kind of file", otherTag, "not a round's record, or cut off or damaged"},
        {"another version of the game", RoundRecord::Encode(otherVersion), "recorded by another version of the game"},
        {"an earlier format", WithFormatVersion(good, 1), "recorded by another version of the game"},
        {"a later format", WithFormatVersion(good, 4), "recorded by another version of the game"},
        {"a press after the last frame", RoundRecord::Encode(pressAfterTheEnd), "damaged (a value out of its range)"},
        {"a pause after the last frame", RoundRecord::Encode(pauseAfterTheEnd), "damaged (a value out of its range)"},
        {"a key on a control after the last frame", RoundRecord::Encode(keyAfterTheEnd), "damaged (a value out of its range)"},
        {"more presses in a frame than a frame takes", RoundRecord::Encode(crowdedFrame), "damaged (a value out of its range)"},
        {"a frame longer than the clock allows", RoundRecord::Encode(endlessFrame), "damaged (a value out of its range)"},
        {"too many frames", RoundRecord::Encode(tooManyFrames), "damaged (a value out of its range)"},
        {"a screen without width", RoundRecord::Encode(noScreen), "damaged (a value out of its range)"},
        {"a skin name too long", RoundRecord::Encode(longName), "damaged (a value out of its range)"},
        {"too large", std::string(RoundRecord::MaxBytes + 1, 'C'), "larger than any round's record (1048576 bytes)"},
    };
    for (const auto& test : cases) {
        EXPECT_FALSE(RoundRecord::Decode(test.bytes)) << test.what;
        EXPECT_EQ(RoundRecord::Problem(test.bytes), test.problem) << test.what;
        // Another version's record, and only that, is told from a damaged one.
        EXPECT_EQ(RoundRecord::OfAnotherVersion(test.bytes), test.problem == "recorded by another version of the game")
            << test.what;
    }
}

TEST(RoundRecord, RefusesStartsNoGameProducesAndSaysWhich) {
    // Each a real record's field edited and the record written again, hashes and checksum as a
    // client would make them.
    const auto edited = [](auto change) {
        RoundRecord record = FourMinuteRound();
        change(record);
        return RoundRecord::Encode(record);
    };
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const std::string randomState = "damaged (a random state the generator cannot hold)";
    const std::string screen = "damaged (a screen of a shape no device has)";
    const std::string growth = "damaged (a difficulty growth out of its range)";
    const std::string multiplier = "damaged (a score multiplier out of its range)";
    const std::string difficulty = "damaged (a difficulty out of its range)";
    const std::string advert = "damaged (an advert time out of its range)";
    const struct {
        const char* what;
        std::string bytes;
        std::string problem;
    } cases[] = {
        {"a random state of zeros, on which the generator gives 0 for ever",
         edited([](RoundRecord& r) { r.random = {0, 0, 0, 0}; }), randomState},
        {"a screen one pixel wide", edited([](RoundRecord& r) { r.screenWidth = 1, r.screenHeight = 1000; }), screen},
        {"a 16 x 16 screen", edited([](RoundRecord& r) { r.screenWidth = r.screenHeight = 16; }), screen},
        {"a 16384 x 16384 screen", edited([](RoundRecord& r) { r.screenWidth = r.screenHeight = 16384; }), screen},
        {"a screen twenty times as tall as wide", edited([](RoundRecord& r) { r.screenWidth = 100, r.screenHeight = 2000; }),
         screen},
        {"a screen twenty times as wide as tall", edited([](RoundRecord& r) { r.screenWidth = 2000, r.screenHeight = 100; }),
         screen},
        {"a clock at 2^62 ticks", edited([](RoundRecord& r) { r.startTicks = std::int64_t{1} << 62; }),
         "damaged (a start time out of its range)"},
        {"the level INT_MAX", edited([](RoundRecord& r) { r.level = std::numeric_limits<int>::max(); }),
         "damaged (a level out of its range)"},
        {"no difficulty growth, an unlosable round", edited([](RoundRecord& r) { r.game.extraDifficulty = 0; }), growth},
        {"a difficulty growth of NaN", edited([](RoundRecord& r) { r.game.extraDifficulty = nan; }), growth},
        {"an infinite difficulty growth", edited([](RoundRecord& r) { r.game.extraDifficulty = infinity; }), growth},
        {"a score multiplier of 1000", edited([](RoundRecord& r) { r.game.scoreMult = 1000; }), multiplier},
        {"a score multiplier of NaN", edited([](RoundRecord& r) { r.game.scoreMult = nan; }), multiplier},
        {"a negative score multiplier", edited([](RoundRecord& r) { r.game.scoreMult = -1; }), multiplier},
        {"a difficulty of NaN", edited([](RoundRecord& r) { r.game.difficultyMultiplier = nan; }), difficulty},
        {"a difficulty of 10^30", edited([](RoundRecord& r) { r.game.difficultyMultiplier = 1e30f; }), difficulty},
        {"an advert ready at NaN",
         edited([](RoundRecord& r) { r.advert.readyAt = std::numeric_limits<double>::quiet_NaN(); }), advert},
        {"an advert shown at minus infinity",
         edited([](RoundRecord& r) { r.advert.shownAt = -std::numeric_limits<double>::infinity(); }), advert},
        {"an advert shown at 10^300 s", edited([](RoundRecord& r) { r.advert.shownAt = 1e300; }), advert},
        {"a hit spree of INT_MAX", edited([](RoundRecord& r) { r.game.hitSpree = std::numeric_limits<int>::max(); }),
         "damaged (a hit spree out of its range)"},
        {"a negative hit spree", edited([](RoundRecord& r) { r.game.hitSpree = -1; }), "damaged (a hit spree out of its range)"},
        {"a carried score of 2 x 10^9", edited([](RoundRecord& r) { r.game.localScore = 2'000'000'000; }),
         "damaged (a score out of its range)"},
        {"a final score of INT_MIN", edited([](RoundRecord& r) { r.score = std::numeric_limits<int>::min(); }),
         "damaged (a score out of its range)"},
        {"a frame number of 2^62", edited([](RoundRecord& r) { r.startFrameIndex = std::uint64_t{1} << 62; }),
         "damaged (a frame number out of its range)"},
        {"the pump unlocked as 7", edited([](RoundRecord& r) { r.unlockedPump = 7; }), "damaged (a value out of its range)"},
    };
    for (const auto& test : cases) {
        EXPECT_FALSE(RoundRecord::Decode(test.bytes)) << test.what;
        EXPECT_EQ(RoundRecord::Problem(test.bytes), test.problem) << test.what;
    }

    // The ends of what the game does produce are read: the pump skin's doubled growth with the
    // experience card, and the smallest, the tallest and the largest screens the game draws on,
    // upright and (as a headless run may be) sideways.
    const std::pair<int, int> screens[] = {{64, 64}, {64, 256}, {8192, 8192}, {2048, 8192}, {8192, 2048}};
    for (const auto& [width, height] : screens) {
        const std::string bytes = edited([&](RoundRecord& r) {
            r.screenWidth = width, r.screenHeight = height;
            r.game.extraDifficulty = 2, r.game.scoreMult = 2;
        });
        EXPECT_EQ(RoundRecord::Problem(bytes), "") << width << " x " << height;
    }
}

}  // namespace
