// The highscore file as it may be found on a device: any bytes at all.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "game/highscores/save.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto record = game::Save::Decode(bytes);
    if (record) {
        FUZZ_CHECK(record->names.size() == record->scores.size());
        FUZZ_CHECK(game::Save::Encode(*record) == bytes);
        const auto again = game::Save::Decode(game::Save::Encode(*record));
        FUZZ_CHECK(again && *again == *record);
    }
    // Any text as names, zero bytes included, reads back exactly.
    game::Save made;
    for (std::size_t start = 0; start < bytes.size(); start += 7) {
        made.names.emplace_back(bytes.substr(start, 7));
        made.scores.push_back(static_cast<std::int32_t>(start) - 3);
    }
    const auto madeAgain = game::Save::Decode(game::Save::Encode(made));
    FUZZ_CHECK(madeAgain && *madeAgain == made);
    return 0;
}
