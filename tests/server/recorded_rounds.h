#pragma once

#include <string>
#include <vector>

#include "game/replay/round_record.h"

namespace chompstop::server::testing {

// Real rounds, played once per test run by the game's own autoplay (chompstop --headless
// --autoplay --keep-rounds) and kept as the bytes of their records, in the order played.
const std::vector<std::string>& RecordedRounds();

// A record decoded, changed by `change` and encoded again, checksum and all: a record a client
// could send, made to say something other than what was played.
template <class Change>
std::string Edited(const std::string& bytes, Change change) {
    game::RoundRecord record = *game::RoundRecord::Decode(bytes);
    change(record);
    return game::RoundRecord::Encode(record);
}

// The game's assets directory in the source tree, for the interface motions.
std::string GameAssetsDirectory();

}  // namespace chompstop::server::testing
