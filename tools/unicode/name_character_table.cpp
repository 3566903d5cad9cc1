// Writes the table of the characters the board's name rules tell apart (game/highscores/
// board_name_rule.h), read from ICU's character properties, as C++ source: runs of code points
// that share a class, in order, each as {first, last, class}. The game's web build has no ICU,
// so the build runs this and compiles the table in; the service and the game read the same one.
//
// usage: name_character_table OUTPUT_FILE
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

// The order of these must match BoardNameRule::CharacterClass.
enum class CharacterClass { Other, Visible, Mark, Hidden, Noncharacter, Joiner };

CharacterClass ClassOf(UChar32 codePoint) {
    // The two joiners hold emoji sequences and some scripts' letters together: the rule lets
    // them stand between two characters that show.
    if (codePoint == 0x200C || codePoint == 0x200D) return CharacterClass::Joiner;
    if (u_hasBinaryProperty(codePoint, UCHAR_NONCHARACTER_CODE_POINT)) return CharacterClass::Noncharacter;
    if (u_charType(codePoint) == U_FORMAT_CHAR || u_hasBinaryProperty(codePoint, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        return CharacterClass::Hidden;
    const auto mask = U_GET_GC_MASK(codePoint);
    if ((mask & U_GC_M_MASK) != 0) return CharacterClass::Mark;
    // The blank Braille pattern is a symbol that shows no ink.
    if ((mask & (U_GC_L_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK)) != 0 && codePoint != 0x2800)
        return CharacterClass::Visible;
    return CharacterClass::Other;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: name_character_table OUTPUT_FILE\n";
        return 2;
    }
    std::ofstream out(argv[1]);
    out << "// Made by tools/unicode/name_character_table.cpp from ICU " << U_ICU_VERSION << " (Unicode "
        << U_UNICODE_VERSION << "); not to be edited.\n";
    out << "// Runs of code points with their class; code points in no run are of class Other.\n";
    UChar32 first = 0;
    CharacterClass current = ClassOf(0);
    const auto write = [&out](UChar32 from, UChar32 to, CharacterClass kind) {
        if (kind == CharacterClass::Other) return;
        char line[64];
        std::snprintf(line, sizeof line, "{0x%04X, 0x%04X, %d},\n", static_cast<unsigned>(from), static_cast<unsigned>(to),
                      static_cast<int>(kind));
        out << line;
    };
    for (UChar32 codePoint = 1; codePoint <= 0x110000; ++codePoint) {
        const CharacterClass kind = codePoint <= 0x10FFFF ? ClassOf(codePoint) : CharacterClass::Other;
        if (codePoint <= 0x10FFFF && kind == current) continue;
        write(first, codePoint - 1, current);
        first = codePoint;
        current = kind;
    }
    return out.good() ? 0 : 1;
}
