/*
 * Turns a level record into tagged, versioned bytes and back. Decode reads the two 32-bit integers
 * in the order Encode appends them, so both must change together.
 */
#include "game/progression/level_info.h"

#include "engine/storage/binary_record.h"

namespace game {
namespace {

// "CSLV" marks a level file; the version changes whenever the payload's layout does.
constexpr std::string_view levelTag = "CSLV";
constexpr std::uint16_t levelVersion = 1;

}  // namespace

std::string LevelInfo::Encode(const LevelInfo& record) {
    engine::RecordWriter writer(levelTag, levelVersion);
    writer.AppendInt32(record.Level);
    writer.AppendInt32(record.Experience);
    return writer.Finish();
}

std::optional<LevelInfo> LevelInfo::Decode(std::string_view bytes) {
    engine::RecordReader reader;
    if (!reader.Open(bytes, levelTag, levelVersion)) return std::nullopt;
    const auto level = reader.ReadInt32();
    const auto experience = reader.ReadInt32();
    // A short payload fails one of the reads; AtEnd turns down bytes left over after the second
    // integer.
    if (!level || !experience || !reader.AtEnd()) return std::nullopt;
    return LevelInfo(*level, *experience);
}

}  // namespace game
