// A round's record as it may be found on a device or sent by anyone: any bytes at all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "game/replay/round_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto record = game::RoundRecord::Decode(bytes);
    FUZZ_CHECK(record.has_value() == game::RoundRecord::Problem(bytes).empty());
    if (record) {
        FUZZ_CHECK(record->FrameCount() <= game::RoundRecord::MaxFrames);
        FUZZ_CHECK(record->presses.size() <= record->FrameCount());
        for (std::size_t index = 1; index < record->presses.size(); ++index)
            FUZZ_CHECK(record->presses[index].frame > record->presses[index - 1].frame);
        // What was read writes and reads back the same (floats by their bits, so NaN too).
        const std::string written = game::RoundRecord::Encode(*record);
        const auto again = game::RoundRecord::Decode(written);
        FUZZ_CHECK(again && game::RoundRecord::Encode(*again) == written);
    }
    return 0;
}
