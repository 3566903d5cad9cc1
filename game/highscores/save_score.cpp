/*
 * Keeps the device's highscore list by reading the whole file, changing the list in memory and
 * writing it back whole. SaveGame and LoadGame share one path: FilePath names the file, ReadStored
 * sorts it into one of four states, and that state decides between using the stored record,
 * starting from placeholders and leaving the file alone. WriteStored logs its own failures, so
 * callers report only success. No state is held between calls.
 */
#include "game/highscores/save_score.h"

#include <utility>

#include "engine/core/world.h"
#include "engine/storage/atomic_file.h"

namespace game {
namespace {

enum class StoredState { Missing, Read, Damaged, Unusable };

// The record is filled only when the state is Read; otherwise its lists are empty, so callers take
// Placeholders before indexing.
struct StoredList {
    StoredState state;
    Save record;
};

// Reads the file. A damaged file is set aside so that the caller may write a fresh one; one that
// cannot even be moved is Unusable and must not be overwritten.
StoredList ReadStored(engine::World& world, const std::string& path) {
    if (path.empty() || !engine::FileExists(path)) return {StoredState::Missing, {}};
    if (const auto bytes = engine::ReadWholeFile(path)) {
        if (auto record = Save::Decode(*bytes)) return {StoredState::Read, std::move(*record)};
    }
    // Reached both when the bytes cannot be read and when they do not decode.
    const std::string aside = engine::SetFileAside(path);
    if (aside.empty()) {
        world.GetLog().Error("The highscore file " + path + " could not be read and could not be set aside");
        return {StoredState::Unusable, {}};
    }
    world.GetLog().Error("The highscore file " + path + " could not be read; it was kept as " + aside +
                         "; starting a new list");
    return {StoredState::Damaged, {}};
}

bool WriteStored(engine::World& world, const std::string& path, const Save& record) {
    // This text stands for an empty path, where && skips the write that could replace it.
    std::string error = "there is no data directory";
    if (!path.empty() && engine::WriteFileAtomically(path, Save::Encode(record), &error)) return true;
    world.GetLog().Error("The highscore file could not be written: " + error);
    return false;
}

}  // namespace

std::string SaveScore::FilePath(const engine::World& world) {
    // Without a data directory the joined path would point at the filesystem's root.
    if (world.DataDirectory().empty()) return {};
    return world.DataDirectory() + FileName;
}

void SaveScore::Insert(Save& record, int newScore, const std::string& newName) {
    std::pair<std::int32_t, std::string> carried{newScore, newName};
    // Each pass puts the carried entry at the first strictly lower score and carries the displaced
    // one on, so nine passes can shift a full list. With 50, 30 and seven zeros, a new 40 takes
    // the place of 30, then 30 takes the place of the first zero; the carried 0 beats nothing and
    // is dropped.
    for (int pass = 0; pass < Save::EntryCount; ++pass) {
        for (std::size_t index = 0; index < record.scores.size() && index < record.names.size(); ++index) {
            if (record.scores[index] < carried.first) {
                std::swap(record.scores[index], carried.first);
                std::swap(record.names[index], carried.second);
                break;
            }
        }
    }
}

void SaveScore::SaveGame(engine::World& world, int newScore, const std::string& newName) {
    const std::string path = FilePath(world);
    StoredList stored = ReadStored(world, path);
    if (stored.state == StoredState::Unusable) return;
    Save record;
    if (stored.state == StoredState::Read) {
        record = std::move(stored.record);
        Insert(record, newScore, newName);
    } else {
        // A list that starts now keeps the round's score first, whatever its value.
        if (stored.state == StoredState::Missing) world.GetLog().Info("There was no File");
        record = Save::Placeholders();
        record.scores[0] = newScore;
        record.names[0] = newName;
    }
    if (WriteStored(world, path, record)) world.GetLog().Info("Game is saved");
}

Save SaveScore::LoadGame(engine::World& world) {
    const std::string path = FilePath(world);
    StoredList stored = ReadStored(world, path);
    if (stored.state == StoredState::Read) {
        world.GetLog().Info("Game data loaded!");
        return std::move(stored.record);
    }
    Save record = Save::Placeholders();
    // The placeholders are returned but not written, which leaves the unmovable file as it is.
    if (stored.state == StoredState::Unusable) return record;
    if (stored.state == StoredState::Missing) world.GetLog().Info("There was no File");
    if (WriteStored(world, path, record)) {
        world.GetLog().Info("Game is saved. We saved this many scores, names: " + std::to_string(record.scores.size()) +
                            ", " + std::to_string(record.names.size()));
    }
    return record;
}

}  // namespace game
