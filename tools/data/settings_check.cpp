// settings_check FILE...: reads each settings file as the game and the leaderboard service read
// theirs (engine/storage/settings_text.h) and fails on the first mistake, told with its file and
// line. The build runs it on the files it compiles in, so a mistake stops the build rather than
// the game that carries it. It is built with the machine's own compiler for the page's build too,
// so it uses nothing but the reader and the standard library.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/storage/settings_text.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: settings_check FILE...\n");
        return 2;
    }
    for (int index = 1; index < argc; ++index) {
        std::string error;
        if (!engine::SettingsText::Read(argv[index], error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
