#include "game/replay/round_record.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/clock.h"
#include "engine/core/frame_length_rule.h"
#include "engine/core/screen_shape.h"
#include "engine/input/pointer_input.h"
#include "engine/storage/binary_record.h"

namespace game {
namespace {

constexpr std::string_view recordTag = "CSRP";
// 2: the pauses from outside follow the presses.
// 3: the controls pressed from the keyboard follow the pauses, then the advertising service's
//    answers. Records of format 2 are still read.
constexpr std::uint16_t formatVersion = 3;
constexpr std::uint16_t oldestFormatVersion = 2;

// Opens a record of a format this build reads, and says which.
std::optional<std::uint16_t> OpenRecord(engine::RecordReader& reader, std::string_view bytes) {
    const std::optional<std::uint16_t> format = engine::RecordReader::FramedVersion(bytes, recordTag);
    if (!format || *format < oldestFormatVersion || *format > formatVersion) return std::nullopt;
    if (!reader.Open(bytes, recordTag, *format)) return std::nullopt;
    return format;
}

// Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000. BitsFloat
// gives back the identical value, with no rounding that could make a playback drift from the
// round.
std::uint32_t FloatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
float BitsFloat(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
std::uint64_t DoubleBits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
double BitsDouble(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The flags of the carried state, one bit each.
std::uint32_t Flags(const RoundRecord& record) {
    // Read unpacks these same bits, so the two must change together. A started game with the gun
    // active gives 4 + 32 = 36; all seven set give 127, the largest value Read accepts, so an
    // eighth flag needs that limit raised too.
    const GameManager::Carried& game = record.game;
    return (game.gameover ? 1u : 0u) | (game.frozen ? 2u : 0u) | (game.gameStarted ? 4u : 0u) |
           (game.switchingScene ? 8u : 0u) | (game.watchedVideo ? 16u : 0u) | (record.gunActive ? 32u : 0u) |
           (record.reducedMotion ? 64u : 0u);
}

// Reads a whole number that must lie in [minimum, maximum].
template <class Number>
bool ReadInRange(engine::RecordReader& reader, Number& value, std::int64_t minimum, std::int64_t maximum) {
    // The comparison is made in 64 bits before narrowing, so an oversized number is refused rather
    // than wrapped into range. The caller's value stays untouched on failure.
    const auto read = reader.ReadSignedVarint();
    if (!read || *read < minimum || *read > maximum) return false;
    value = static_cast<Number>(*read);
    return true;
}

// The limit counts bytes, not characters; the name is left as it was when the text is refused.
bool ReadName(engine::RecordReader& reader, std::string& name) {
    auto text = reader.ReadString();
    if (!text || text->size() > RoundRecord::MaxNameLength) return false;
    name = std::move(*text);
    return true;
}

// Problem words these for the user; Decode distinguishes just None from the rest.
enum class Refusal { None, TooLarge, NotARecord, OtherVersion, Damaged };

// A carried number no game produces: not a number, infinite, or outside [minimum, maximum].
template <class Real>
bool OutOf(Real value, Real minimum, Real maximum) {
    return !std::isfinite(value) || value < minimum || value > maximum;
}

// `damaged` says which value a damaged record got wrong.
Refusal Read(std::string_view bytes, RoundRecord& record, std::string_view& damaged) {
    damaged = "a value out of its range";
    if (bytes.size() > RoundRecord::MaxBytes) return Refusal::TooLarge;
    engine::RecordReader reader;
    const std::optional<std::uint16_t> format = OpenRecord(reader, bytes);
    if (!format) {
        // A whole record of another format is another version's, which is worth saying.
        return engine::RecordReader::FramedVersion(bytes, recordTag) ? Refusal::OtherVersion : Refusal::NotARecord;
    }
    const auto version = reader.ReadVarint();
    if (!version) return Refusal::Damaged;
    if (*version != RoundRecord::SimulationVersion) return Refusal::OtherVersion;
    record.simulationVersion = static_cast<std::uint32_t>(*version);
    const auto seed = reader.ReadUint64();
    if (!seed) return Refusal::Damaged;
    record.seed = *seed;
    constexpr std::int64_t intMax = 2147483647, intMin = -intMax - 1;
    if (!ReadInRange(reader, record.round, 0, intMax)) return Refusal::Damaged;
    if (!ReadInRange(reader, record.screenWidth, 1, RoundRecord::MaxScreenSide) ||
        !ReadInRange(reader, record.screenHeight, 1, RoundRecord::MaxScreenSide))
        return Refusal::Damaged;
    if (!engine::ScreenShape::Fits(record.screenWidth, record.screenHeight)) {
        damaged = "a screen of a shape no device has";
        return Refusal::Damaged;
    }
    for (int* inset : {&record.safeArea.left, &record.safeArea.bottom, &record.safeArea.right, &record.safeArea.top})
        if (!ReadInRange(reader, *inset, 0, RoundRecord::MaxScreenSide)) return Refusal::Damaged;
    if (!ReadInRange(reader, record.startTicks, 0, RoundRecord::MaxStartTicks)) {
        damaged = "a start time out of its range";
        return Refusal::Damaged;
    }
    // Frames are counted as ticks are, and no game has run as many frames as the latest clock has ticks.
    const auto frameIndex = reader.ReadVarint();
    if (!frameIndex) return Refusal::Damaged;
    if (*frameIndex > static_cast<std::uint64_t>(RoundRecord::MaxStartTicks)) {
        damaged = "a frame number out of its range";
        return Refusal::Damaged;
    }
    record.startFrameIndex = *frameIndex;
    for (std::uint32_t& word : record.random) {
        const auto read = reader.ReadUint32();
        if (!read) return Refusal::Damaged;
        word = *read;
    }
    if (!engine::Random::Valid(record.random)) {
        damaged = "a random state the generator cannot hold";
        return Refusal::Damaged;
    }
    if (!ReadInRange(reader, record.level, 0, intMax)) return Refusal::Damaged;
    if (record.level > RoundRecord::MaxLevel) {
        damaged = "a level out of its range";
        return Refusal::Damaged;
    }
    // The pump card sets its unlock to 1; until then it is unset, 0.
    if (!ReadInRange(reader, record.experience, intMin, intMax) || !ReadInRange(reader, record.unlockedPump, 0, 1) ||
        !ReadName(reader, record.skin) || !ReadName(reader, record.background))
        return Refusal::Damaged;

    const auto flags = reader.ReadVarint();
    // Records from before the reduced-motion setting lack its bit and read as played without it.
    if (!flags || *flags > 127) return Refusal::Damaged;
    GameManager::Carried& game = record.game;
    game.gameover = (*flags & 1) != 0;
    game.frozen = (*flags & 2) != 0;
    game.gameStarted = (*flags & 4) != 0;
    game.switchingScene = (*flags & 8) != 0;
    game.watchedVideo = (*flags & 16) != 0;
    record.gunActive = (*flags & 32) != 0;
    record.reducedMotion = (*flags & 64) != 0;
    if (!ReadInRange(reader, game.hitSpree, 0, RoundRecord::MaxHitSpree)) {
        damaged = "a hit spree out of its range";
        return Refusal::Damaged;
    }
    // A slow kill is worth less than nothing, so a score can be below zero as well.
    if (!ReadInRange(reader, game.localScore, -RoundRecord::MaxScore, RoundRecord::MaxScore)) {
        damaged = "a score out of its range";
        return Refusal::Damaged;
    }
    for (float* value : {&game.difficultyMultiplier, &game.scoreMult, &game.extraDifficulty}) {
        const auto bits = reader.ReadUint32();
        if (!bits) return Refusal::Damaged;
        *value = BitsFloat(*bits);
    }
    // The difficulty starts at 1 and grows by a tenth a kill, twice as fast with the pump skin;
    // a card at most doubles the experience.
    if (OutOf(game.difficultyMultiplier, 0.0f, RoundRecord::MaxDifficulty)) {
        damaged = "a difficulty out of its range";
        return Refusal::Damaged;
    }
    if (OutOf(game.extraDifficulty, 1.0f, 2.0f)) {
        damaged = "a difficulty growth out of its range";
        return Refusal::Damaged;
    }
    if (OutOf(game.scoreMult, 1.0f, RoundRecord::MaxScoreMultiplier)) {
        damaged = "a score multiplier out of its range";
        return Refusal::Damaged;
    }
    int advertState = 0;
    if (!ReadInRange(reader, advertState, 0, static_cast<int>(engine::LocalAdvertService::State::Showing)))
        return Refusal::Damaged;
    record.advert.state = static_cast<engine::LocalAdvertService::State>(advertState);
    for (double* value : {&record.advert.readyAt, &record.advert.shownAt}) {
        const auto bits = reader.ReadUint64();
        if (!bits) return Refusal::Damaged;
        *value = BitsDouble(*bits);
    }
    // Times on the round's clock: an advert shown before the round, or one ready a moment after.
    const double latestAdvertTime = engine::Clock::TicksToSeconds(RoundRecord::MaxStartTicks) + 3600.0;
    if (OutOf(record.advert.readyAt, 0.0, latestAdvertTime) || OutOf(record.advert.shownAt, 0.0, latestAdvertTime)) {
        damaged = "an advert time out of its range";
        return Refusal::Damaged;
    }
    const auto startHash = reader.ReadUint64();
    if (!startHash) return Refusal::Damaged;
    record.startHash = *startHash;

    // Every run and every press takes at least two bytes, which bounds the counts before anything
    // is reserved for them.
    const auto runCount = reader.ReadVarint();
    if (!runCount || *runCount > reader.Remaining() / 2) return Refusal::Damaged;
    std::uint64_t frameTotal = 0;
    const std::int64_t longestFrame = engine::FrameLengthRule::LongestTicks;
    record.frames.clear();
    record.frames.reserve(static_cast<std::size_t>(*runCount));
    for (std::uint64_t index = 0; index < *runCount; ++index) {
        RoundRecord::FrameRun run;
        if (!ReadInRange(reader, run.ticks, 0, longestFrame)) return Refusal::Damaged;
        const auto count = reader.ReadVarint();
        if (!count || *count == 0 || *count > RoundRecord::MaxFrames) return Refusal::Damaged;
        run.count = static_cast<std::uint32_t>(*count);
        frameTotal += run.count;
        if (frameTotal > RoundRecord::MaxFrames) return Refusal::Damaged;
        record.frames.push_back(run);
    }
    const auto pressCount = reader.ReadVarint();
    if (!pressCount || *pressCount > reader.Remaining() / 3 ||
        *pressCount > frameTotal * engine::PointerInput::MaxPressesPerFrame)
        return Refusal::Damaged;
    record.presses.clear();
    record.presses.reserve(static_cast<std::size_t>(*pressCount));
    std::uint64_t frame = 0;
    std::size_t pressesInFrame = 0;
    constexpr std::int64_t farOff = std::int64_t{RoundRecord::MaxScreenSide} * 64;
    for (std::uint64_t index = 0; index < *pressCount; ++index) {
        // The first press counts from frame 0, each later one from the frame of the one before:
        // several fingers can land in one frame, in the order the frame felt them.
        const auto gap = reader.ReadVarint();
        if (!gap || *gap >= frameTotal) return Refusal::Damaged;
        frame += *gap;
        if (frame >= frameTotal) return Refusal::Damaged;
        pressesInFrame = *gap == 0 && index > 0 ? pressesInFrame + 1 : 1;
        if (pressesInFrame > engine::PointerInput::MaxPressesPerFrame) return Refusal::Damaged;
        RoundRecord::Press press;
        press.frame = static_cast<std::uint32_t>(frame);
        if (!ReadInRange(reader, press.x, -farOff, farOff) || !ReadInRange(reader, press.y, -farOff, farOff))
            return Refusal::Damaged;
        record.presses.push_back(press);
    }
    const auto pauseCount = reader.ReadVarint();
    if (!pauseCount || *pauseCount > reader.Remaining()) return Refusal::Damaged;
    record.pauses.clear();
    record.pauses.reserve(static_cast<std::size_t>(*pauseCount));
    frame = 0;
    for (std::uint64_t index = 0; index < *pauseCount; ++index) {
        // The frames since the change before, and whether this one pauses, in one number.
        const auto change = reader.ReadVarint();
        if (!change || (*change >> 1) >= frameTotal) return Refusal::Damaged;
        frame += *change >> 1;
        if (frame >= frameTotal) return Refusal::Damaged;
        record.pauses.push_back({static_cast<std::uint32_t>(frame), (*change & 1) != 0});
    }
    record.controlPresses.clear();
    if (*format >= 3) {
        const auto controlCount = reader.ReadVarint();
        if (!controlCount || *controlCount > reader.Remaining() / 3) return Refusal::Damaged;
        record.controlPresses.reserve(static_cast<std::size_t>(*controlCount));
        frame = 0;
        for (std::uint64_t index = 0; index < *controlCount; ++index) {
            const auto gap = reader.ReadVarint();
            if (!gap || *gap >= frameTotal) return Refusal::Damaged;
            frame += *gap;
            if (frame >= frameTotal) return Refusal::Damaged;
            RoundRecord::Press press{static_cast<std::uint32_t>(frame), 0, 0};
            if (!ReadInRange(reader, press.x, -farOff, farOff) || !ReadInRange(reader, press.y, -farOff, farOff))
                return Refusal::Damaged;
            record.controlPresses.push_back(press);
        }
        const auto fillCount = reader.ReadVarint();
        if (!fillCount || *fillCount > reader.Remaining() + 1) return Refusal::Damaged;
        if (*fillCount == 0) {
            record.advertFills.reset();
        } else {
            std::vector<bool> fills;
            fills.reserve(static_cast<std::size_t>(*fillCount - 1));
            for (std::uint64_t index = 1; index < *fillCount; ++index) {
                const auto served = reader.ReadVarint();
                if (!served || *served > 1) return Refusal::Damaged;
                fills.push_back(*served == 1);
            }
            record.advertFills = std::move(fills);
        }
    } else {
        record.advertFills.reset();
    }
    if (!ReadInRange(reader, record.score, -RoundRecord::MaxScore, RoundRecord::MaxScore)) {
        damaged = "a score out of its range";
        return Refusal::Damaged;
    }
    const auto endHash = reader.ReadUint64();
    if (!endHash) return Refusal::Damaged;
    record.endHash = *endHash;
    return reader.AtEnd() ? Refusal::None : Refusal::Damaged;
}

}  // namespace

// Adds up the runs on every call, so the cost grows with their number. While recording, the result
// is also the index of the frame to come.
std::uint32_t RoundRecord::FrameCount() const {
    std::uint64_t total = 0;
    for (const FrameRun& run : frames) total += run.count;
    return static_cast<std::uint32_t>(total);
}

std::int64_t RoundRecord::GameTicks() const {
    std::int64_t total = 0;
    for (const FrameRun& run : frames) total += run.ticks * run.count;
    return total;
}

// Just the last run is compared, which preserves the order of the frames: lengths 16, 16, 17, 16
// become runs of 2, 1 and 1.
void RoundRecord::AddFrame(std::int64_t ticks) {
    if (!frames.empty() && frames.back().ticks == ticks) {
        ++frames.back().count;
    } else {
        frames.push_back({ticks, 1});
    }
}

std::string RoundRecord::Encode(const RoundRecord& record) {
    engine::RecordWriter writer(recordTag, formatVersion);
    writer.AppendVarint(record.simulationVersion);
    writer.AppendUint64(record.seed);
    writer.AppendSignedVarint(record.round);
    writer.AppendSignedVarint(record.screenWidth);
    writer.AppendSignedVarint(record.screenHeight);
    for (int inset : {record.safeArea.left, record.safeArea.bottom, record.safeArea.right, record.safeArea.top})
        writer.AppendSignedVarint(inset);
    writer.AppendSignedVarint(record.startTicks);
    writer.AppendVarint(record.startFrameIndex);
    for (std::uint32_t word : record.random) writer.AppendUint32(word);
    writer.AppendSignedVarint(record.level);
    writer.AppendSignedVarint(record.experience);
    writer.AppendSignedVarint(record.unlockedPump);
    writer.AppendString(record.skin);
    writer.AppendString(record.background);
    writer.AppendVarint(Flags(record));
    writer.AppendSignedVarint(record.game.hitSpree);
    writer.AppendSignedVarint(record.game.localScore);
    for (float value : {record.game.difficultyMultiplier, record.game.scoreMult, record.game.extraDifficulty})
        writer.AppendUint32(FloatBits(value));
    writer.AppendSignedVarint(static_cast<int>(record.advert.state));
    writer.AppendUint64(DoubleBits(record.advert.readyAt));
    writer.AppendUint64(DoubleBits(record.advert.shownAt));
    writer.AppendUint64(record.startHash);
    writer.AppendVarint(record.frames.size());
    for (const FrameRun& run : record.frames) {
        writer.AppendSignedVarint(run.ticks);
        writer.AppendVarint(run.count);
    }
    writer.AppendVarint(record.presses.size());
    std::uint64_t next = 0;
    for (const Press& press : record.presses) {
        writer.AppendVarint(press.frame - next);
        writer.AppendSignedVarint(press.x);
        writer.AppendSignedVarint(press.y);
        next = press.frame;
    }
    writer.AppendVarint(record.pauses.size());
    next = 0;
    for (const PauseChange& change : record.pauses) {
        writer.AppendVarint((static_cast<std::uint64_t>(change.frame - next) << 1) | (change.paused ? 1u : 0u));
        next = change.frame;
    }
    writer.AppendVarint(record.controlPresses.size());
    next = 0;
    for (const Press& press : record.controlPresses) {
        writer.AppendVarint(press.frame - next);
        writer.AppendSignedVarint(press.x);
        writer.AppendSignedVarint(press.y);
        next = press.frame;
    }
    // One more than the answers' count, 0 for a record from before they were kept (one read from
    // an older format), so that it keeps that meaning when it is written again.
    writer.AppendVarint(record.advertFills ? record.advertFills->size() + 1 : 0);
    if (record.advertFills)
        for (bool served : *record.advertFills) writer.AppendVarint(served ? 1 : 0);
    writer.AppendSignedVarint(record.score);
    writer.AppendUint64(record.endHash);
    return writer.Finish();
}

std::optional<RoundRecord> RoundRecord::Decode(std::string_view bytes) {
    RoundRecord record;
    std::string_view damaged;
    if (Read(bytes, record, damaged) != Refusal::None) return std::nullopt;
    return record;
}

std::string RoundRecord::Problem(std::string_view bytes) {
    RoundRecord record;
    std::string_view damaged;
    switch (Read(bytes, record, damaged)) {
        case Refusal::None: return {};
        case Refusal::TooLarge: return "larger than any round's record (" + std::to_string(MaxBytes) + " bytes)";
        case Refusal::NotARecord: return "not a round's record, or cut off or damaged";
        case Refusal::OtherVersion: return "recorded by another version of the game";
        case Refusal::Damaged: break;
    }
    return "damaged (" + std::string(damaged) + ")";
}

std::optional<std::uint32_t> RoundRecord::SimulationVersionOf(std::string_view bytes) {
    if (bytes.size() > MaxBytes) return std::nullopt;
    engine::RecordReader reader;
    if (!OpenRecord(reader, bytes)) return std::nullopt;
    const auto version = reader.ReadVarint();
    if (!version || *version > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(*version);
}

std::optional<std::uint32_t> RoundRecord::SimulationVersionInHead(std::string_view head) {
    // Tag, format version and payload length, then the simulation version as the payload's first number.
    constexpr std::size_t frameHead = 4 + 2 + 4;
    if (head.size() <= frameHead || head.substr(0, recordTag.size()) != recordTag) return std::nullopt;
    const auto byte = [&](std::size_t index) { return static_cast<std::uint64_t>(static_cast<unsigned char>(head[index])); };
    const std::uint64_t format = byte(4) | (byte(5) << 8);
    if (format < oldestFormatVersion || format > formatVersion) return std::nullopt;
    // Read as RecordReader reads a variable-length integer: at most ten bytes, which HeadBytes holds.
    std::uint64_t version = 0;
    for (std::size_t index = frameHead, shift = 0; index < head.size() && shift < 64; ++index, shift += 7) {
        if (shift == 63 && byte(index) > 1) return std::nullopt;
        version |= (byte(index) & 0x7F) << shift;
        if ((byte(index) & 0x80) == 0) {
            if (version > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
            return static_cast<std::uint32_t>(version);
        }
    }
    return std::nullopt;
}

bool RoundRecord::OfAnotherVersion(std::string_view bytes) {
    RoundRecord record;
    std::string_view damaged;
    return Read(bytes, record, damaged) == Refusal::OtherVersion;
}

bool RoundRecord::operator==(const RoundRecord& other) const {
    return simulationVersion == other.simulationVersion && seed == other.seed && round == other.round &&
           screenWidth == other.screenWidth && screenHeight == other.screenHeight && safeArea == other.safeArea &&
           startTicks == other.startTicks && startFrameIndex == other.startFrameIndex && random == other.random &&
           level == other.level && experience == other.experience && unlockedPump == other.unlockedPump &&
           skin == other.skin && background == other.background && reducedMotion == other.reducedMotion &&
           game == other.game && gunActive == other.gunActive && advert == other.advert && startHash == other.startHash &&
           frames == other.frames && presses == other.presses && pauses == other.pauses &&
           controlPresses == other.controlPresses && advertFills == other.advertFills && score == other.score &&
           endHash == other.endHash;
}

}  // namespace game
