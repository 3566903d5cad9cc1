// The level file as it may be found on a device: any bytes at all.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "game/progression/level_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto record = game::LevelInfo::Decode(bytes);
    if (record) {
        // A record is read only when it is exactly what the game would have written for it.
        FUZZ_CHECK(game::LevelInfo::Encode(*record) == bytes);
    }
    // Whatever was read survives a write and a read unchanged.
    const game::LevelInfo value = record.value_or(game::LevelInfo(static_cast<std::int32_t>(size), -1));
    const auto again = game::LevelInfo::Decode(game::LevelInfo::Encode(value));
    FUZZ_CHECK(again && *again == value);
    return 0;
}
