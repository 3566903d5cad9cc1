#pragma once

#include "engine/core/program_identity.h"

namespace game {

// Who the program is: its title, where its files live and the name of its preferences format.
// The preferences header and the data folder are what players' files already carry.
inline engine::ProgramIdentity GameIdentity() {
    return {.title = "Chomp Stop",
            .dataFolder = "chompstop",
            .preferencesHeader = "chompstop-preferences 1",
            .displayFontFamily = "Chomp Stop Display",
            .textFontFamily = "Chomp Stop Text"};
}

}  // namespace game
