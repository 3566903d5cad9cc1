// The preferences file as it may be found on a device: any bytes at all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/preferences.h"
#include "fuzz/fuzz_check.h"

namespace {
constexpr std::string_view header = "chompstop-preferences 1";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Preferences::Map values;
    if (engine::Preferences::Decode(text, header, values)) {
        // What was read is written and read back unchanged.
        engine::Preferences::Map again;
        FUZZ_CHECK(engine::Preferences::Decode(engine::Preferences::Encode(values, header), header, again));
        FUZZ_CHECK(again == values);
    } else {
        FUZZ_CHECK(values.empty());
    }
    // Any key and any string value, tabs, line breaks and zero bytes included, survive the file.
    engine::Preferences::Map made;
    const std::size_t half = size / 2;
    made[std::string(text.substr(0, half))] = std::string(text.substr(half));
    made[std::string(text.substr(half))] = static_cast<int>(size) * -7919;
    engine::Preferences::Map madeAgain;
    FUZZ_CHECK(engine::Preferences::Decode(engine::Preferences::Encode(made, header), header, madeAgain));
    FUZZ_CHECK(madeAgain == made);
    return 0;
}
