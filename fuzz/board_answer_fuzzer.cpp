// The leaderboard's answer to the read request, as the game may receive it from anywhere on the
// network: any bytes at all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "game/highscores/global_highscores.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto board = game::GlobalHighscores::ParseBoard(text);
    std::size_t lines = 0;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) ++lines;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // One entry per non-empty line, whatever the lines hold.
    FUZZ_CHECK(board.size() == lines);
    // The entries that were read, written out as the service writes them, read back the same.
    std::string rendered;
    std::size_t filled = 0;
    for (const auto& entry : board) {
        if (entry.username.empty() && entry.score == 0) break;
        if (entry.username.find('|') != std::string::npos || entry.username.find('\n') != std::string::npos) {
            FUZZ_CHECK(false);
        }
        rendered += entry.username + "|" + std::to_string(entry.score) + "\n";
        ++filled;
    }
    const auto again = game::GlobalHighscores::ParseBoard(rendered);
    for (std::size_t index = 0; index < filled; ++index) {
        FUZZ_CHECK(index < again.size() && again[index] == board[index]);
    }
    return 0;
}
