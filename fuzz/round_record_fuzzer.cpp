// A round's record as it may be found on a device or sent by anyone: any bytes at all, mutated
// inside a sound frame (record_mutator.cpp) so that the fields themselves are reached.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/pointer_input.h"
#include "fuzz/fuzz_check.h"
#include "game/replay/round_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto record = game::RoundRecord::Decode(bytes);
    FUZZ_CHECK(record.has_value() == game::RoundRecord::Problem(bytes).empty());
    // Another version's record is never also a sound one, and a sound record's head names its version.
    FUZZ_CHECK(!(record && game::RoundRecord::OfAnotherVersion(bytes)));
    if (const auto version = game::RoundRecord::SimulationVersionOf(bytes))
        FUZZ_CHECK(game::RoundRecord::SimulationVersionInHead(bytes.substr(0, game::RoundRecord::HeadBytes)) == version);
    if (record) {
        FUZZ_CHECK(record->FrameCount() <= game::RoundRecord::MaxFrames);
        // Several fingers can land in one frame, up to what a frame takes.
        FUZZ_CHECK(record->presses.size() <= std::size_t{record->FrameCount()} * engine::PointerInput::MaxPressesPerFrame);
        for (std::size_t index = 1; index < record->presses.size(); ++index)
            FUZZ_CHECK(record->presses[index].frame >= record->presses[index - 1].frame);
        for (std::size_t index = 0; index < record->pauses.size(); ++index) {
            FUZZ_CHECK(record->pauses[index].frame < record->FrameCount());
            if (index > 0) FUZZ_CHECK(record->pauses[index].frame >= record->pauses[index - 1].frame);
        }
        // What was read writes and reads back the same (floats by their bits, so NaN too).
        const std::string written = game::RoundRecord::Encode(*record);
        const auto again = game::RoundRecord::Decode(written);
        FUZZ_CHECK(again && game::RoundRecord::Encode(*again) == written);
    }
    return 0;
}
