/*
 * Keeps the list of unsent scores as one binary record in the data directory. Store encodes the
 * whole list and replaces the file; Load reads it back through Decode, which accepts a record
 * completely or not at all. A caller of Load has to tell an empty list, which may be stored again,
 * from no value, which means the unreadable file is still in place.
 */
#include "game/highscores/pending_scores.h"

#include <random>

#include "engine/core/world.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/binary_record.h"
#include "game/replay/round_record.h"

namespace game {
namespace {

// "CSPS" marks the file; the version changes whenever the payload's layout does.
constexpr std::string_view pendingTag = "CSPS";
constexpr std::uint16_t pendingVersion = 2;
// Scores alone, before rounds went with them.
constexpr std::uint16_t scoresOnlyVersion = 1;

}  // namespace

// The fields go out in the order Decode reads them, so the two must change together. The limits
// are not tested here and are the caller's to keep: a list of 101 entries would be written but
// refused on reading.
std::string PendingScores::Encode(const PendingScores& record) {
    engine::RecordWriter writer(pendingTag, pendingVersion);
    writer.AppendUint32(static_cast<std::uint32_t>(record.entries.size()));
    for (const Entry& entry : record.entries) {
        writer.AppendString(entry.roundId);
        writer.AppendString(entry.name);
        writer.AppendInt32(entry.score);
        writer.AppendString(entry.record);
        writer.AppendString(entry.ticket);
    }
    return writer.Finish();
}

std::optional<PendingScores> PendingScores::Decode(std::string_view bytes) {
    if (bytes.size() > MaximumFileBytes) return std::nullopt;
    engine::RecordReader reader;
    bool withRounds = true;
    // The current layout is tried first; a version 1 file opens on the second try, and its entries
    // keep an empty record and ticket.
    if (!reader.Open(bytes, pendingTag, pendingVersion)) {
        if (!reader.Open(bytes, pendingTag, scoresOnlyVersion)) return std::nullopt;
        withRounds = false;
    }
    const auto count = reader.ReadUint32();
    // Tested before the reserve, so a damaged count cannot ask for a huge block of memory.
    if (!count || *count > MaximumEntries) return std::nullopt;
    PendingScores record;
    record.entries.reserve(*count);
    for (std::uint32_t index = 0; index < *count; ++index) {
        auto roundId = reader.ReadString();
        auto name = reader.ReadString();
        const auto score = reader.ReadInt32();
        if (!roundId || !name || !score || roundId->empty()) return std::nullopt;
        Entry entry{std::move(*roundId), std::move(*name), *score, {}, {}};
        if (withRounds) {
            auto round = reader.ReadString();
            auto ticket = reader.ReadString();
            if (!round || !ticket || round->size() > RoundRecord::MaxBytes || ticket->size() > MaximumTicketLength)
                return std::nullopt;
            entry.record = std::move(*round);
            entry.ticket = std::move(*ticket);
        }
        record.entries.push_back(std::move(entry));
    }
    // Bytes left over after the last entry mean that count and content disagree, so the whole
    // record is refused.
    if (!reader.AtEnd()) return std::nullopt;
    return record;
}

std::string PendingScores::FilePath(const engine::World& world) {
    if (world.DataDirectory().empty()) return {};
    return world.DataDirectory() + FileName;
}

std::optional<PendingScores> PendingScores::Load(engine::World& world) {
    const std::string path = FilePath(world);
    if (path.empty() || !engine::FileExists(path)) return PendingScores{};
    // A failed read and a failed decode both fall through to setting the file aside.
    if (const auto bytes = engine::ReadWholeFile(path)) {
        if (auto record = Decode(*bytes)) return std::move(*record);
    }
    const std::string aside = engine::SetFileAside(path);
    if (aside.empty()) {
        world.GetLog().Error("The file of scores waiting for the leaderboard " + path +
                             " could not be read and could not be set aside");
        return std::nullopt;
    }
    world.GetLog().Error("The file of scores waiting for the leaderboard " + path + " could not be read; it was kept as " +
                         aside + "; starting a new list");
    return PendingScores{};
}

bool PendingScores::Store(engine::World& world, const PendingScores& record) {
    // Stays the logged reason when the path is empty, since the write is then skipped and cannot
    // replace it.
    std::string error = "there is no data directory";
    const std::string path = FilePath(world);
    if (!path.empty() && engine::WriteFileAtomically(path, Encode(record), &error)) return true;
    world.GetLog().Error("The scores waiting for the leaderboard could not be written: " + error);
    return false;
}

std::string PendingScores::NewRoundId() {
    // The platform's entropy rather than the world's random source: drawing from the world would
    // change the rounds that follow, and two runs from one seed (the attract mode) would send the
    // same ids, so the service would drop the second run's scores as repeats.
    std::random_device device;
    std::string id;
    // Four 32-bit words give eight digits each, lowest four bits first: 0x1234ABCD becomes
    // "dcba4321". The fixed digit count keeps zeros, so the id is always 32 long.
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = device();
        for (int digit = 0; digit < 8; ++digit, bits >>= 4) id += "0123456789abcdef"[bits & 0xF];
    }
    return id;
}

}  // namespace game
