#include "game/highscores/save.h"

#include "engine/storage/binary_record.h"

namespace game {
namespace {

// "CSHS" marks a highscore file; the version changes whenever the payload's layout does.
constexpr std::string_view saveTag = "CSHS";
constexpr std::uint16_t saveVersion = 1;

}  // namespace

Save Save::Placeholders() {
    return Save(std::vector<std::string>(EntryCount), std::vector<std::int32_t>(EntryCount, 0));
}

std::string Save::Encode(const Save& record) {
    engine::RecordWriter writer(saveTag, saveVersion);
    writer.AppendUint32(static_cast<std::uint32_t>(record.names.size()));
    for (const std::string& name : record.names) writer.AppendString(name);
    writer.AppendUint32(static_cast<std::uint32_t>(record.scores.size()));
    for (std::int32_t score : record.scores) writer.AppendInt32(score);
    return writer.Finish();
}

std::optional<Save> Save::Decode(std::string_view bytes) {
    engine::RecordReader reader;
    if (!reader.Open(bytes, saveTag, saveVersion)) return std::nullopt;
    Save record;
    const auto nameCount = reader.ReadUint32();
    // Every name takes at least its four length bytes, so a count beyond that is damage; checking
    // first keeps a damaged count from reserving gigabytes.
    if (!nameCount || *nameCount > reader.Remaining() / 4) return std::nullopt;
    record.names.reserve(*nameCount);
    for (std::uint32_t index = 0; index < *nameCount; ++index) {
        auto name = reader.ReadString();
        if (!name) return std::nullopt;
        record.names.push_back(std::move(*name));
    }
    const auto scoreCount = reader.ReadUint32();
    if (!scoreCount || *scoreCount != *nameCount || *scoreCount > reader.Remaining() / 4) return std::nullopt;
    record.scores.reserve(*scoreCount);
    for (std::uint32_t index = 0; index < *scoreCount; ++index) record.scores.push_back(*reader.ReadInt32());
    if (!reader.AtEnd()) return std::nullopt;
    return record;
}

}  // namespace game
