#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/binary_record.h"

#include "engine/ui/interface_motion.h"
#include "game/replay/round_record.h"

namespace chompstop::server::testing {

// Real rounds, played once per test run by the game's own autoplay (chompstop --headless
// --autoplay --keep-rounds) and kept as the bytes of their records, in the order played.
const std::vector<std::string>& RecordedRounds();

// One round of the autoplay dealt from `seed`, as a board deals a round from its ticket's seed
// (a daily round, whose seed the test knows only once it has the day and the secret).
std::string RoundDealtFrom(std::uint64_t seed);

// A record decoded, changed by `change` and encoded again, checksum and all: a record a client
// could send, made to say something other than what was played.
template <class Change>
std::string Edited(const std::string& bytes, Change change) {
    game::RoundRecord record = *game::RoundRecord::Decode(bytes);
    change(record);
    return game::RoundRecord::Encode(record);
}

// The record's hashes and score written again as its own playback comes to them, as a cheater's
// tool writes them for a start it made up: the start hash of the state the playback begins from,
// and, when the round ends, its end, its score and its frames up to that end.
void Rehash(game::RoundRecord& record, const engine::InterfaceMotions& motions);

template <class Change>
std::string Forged(const std::string& bytes, const engine::InterfaceMotions& motions, Change change) {
    game::RoundRecord record = *game::RoundRecord::Decode(bytes);
    change(record);
    Rehash(record, motions);
    return game::RoundRecord::Encode(record);
}

// The seed that deals the record's random source, among the `tried` seeds from `first` on (the
// autoplay deals each round from its session seed plus the rounds before it); 0 for none.
std::uint64_t DealingSeed(const game::RoundRecord& record, std::uint64_t first, int tried = 64);

// A record framed again, checksum and all, as format version `format`, its simulation version
// (the payload's first number) replaced by the variable-length integer `version` when one is given.
inline std::string Reframed(const std::string& bytes, std::uint16_t format, std::string_view version) {
    constexpr std::size_t header = 10, checksum = 4;
    std::string payload = bytes.substr(header, bytes.size() - header - checksum);
    if (!version.empty()) {
        std::size_t length = 1;
        while (static_cast<unsigned char>(payload[length - 1]) & 0x80) ++length;
        payload.replace(0, length, version);
    }
    std::string framed = bytes.substr(0, 4);
    framed += static_cast<char>(format & 0xFF);
    framed += static_cast<char>(format >> 8);
    for (int shift = 0; shift < 32; shift += 8) framed += static_cast<char>((payload.size() >> shift) & 0xFF);
    framed += payload;
    const std::uint32_t sum = engine::RecordWriter::Checksum(framed);
    for (int shift = 0; shift < 32; shift += 8) framed += static_cast<char>((sum >> shift) & 0xFF);
    return framed;
}

// The game's assets directory in the source tree, for the interface motions.
std::string GameAssetsDirectory();

}  // namespace chompstop::server::testing
