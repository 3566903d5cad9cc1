// Reads a data directory the way the game does and says whether every save file in it is whole.
// Prints one line describing what it found (so a caller can compare states between runs) and
// exits 0 when each file that exists decodes, 1 when one is damaged or was set aside, 2 on bad use.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/storage/atomic_file.h"
#include "engine/storage/preferences.h"
#include "game/flow/game_identity.h"
#include "game/highscores/save.h"
#include "game/progression/level_info.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_files_check DATA_DIR\n");
        return 2;
    }
    const std::filesystem::path directory(argv[1]);
    bool whole = true;
    std::string state;
    auto problem = [&](const std::string& what) {
        std::fprintf(stderr, "%s\n", what.c_str());
        whole = false;
    };

    if (const auto bytes = engine::ReadWholeFile((directory / "SaveData.LevelInfo").string())) {
        if (const auto level = game::LevelInfo::Decode(*bytes)) {
            state += "level " + std::to_string(level->Level) + "/" + std::to_string(level->Experience);
        } else {
            problem("SaveData.LevelInfo is damaged");
        }
    } else {
        state += "level none";
    }
    if (const auto bytes = engine::ReadWholeFile((directory / "SaveData.Highscores").string())) {
        if (const auto save = game::Save::Decode(*bytes)) {
            if (save->names.size() != game::Save::EntryCount) problem("SaveData.Highscores holds the wrong count");
            state += "; highscores";
            for (std::size_t index = 0; index < save->scores.size(); ++index)
                state += " " + std::to_string(save->scores[index]);
        } else {
            problem("SaveData.Highscores is damaged");
        }
    } else {
        state += "; highscores none";
    }
    if (const auto text = engine::ReadWholeFile((directory / "preferences").string())) {
        engine::Preferences::Map values;
        if (engine::Preferences::Decode(*text, game::GameIdentity().preferencesHeader, values)) {
            state += "; preferences " + std::to_string(values.size());
        } else {
            problem("preferences is damaged");
        }
    } else {
        state += "; preferences none";
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos)
            problem("the game set a file aside: " + entry.path().filename().string());
    }
    std::printf("%s\n", state.c_str());
    return whole ? 0 : 1;
}
