/*
 * Converts a signal to the bytes of a 16-bit mono WAV file in memory, and measures such bytes
 * again. Encoding writes a fixed 44-byte header and then the samples, all through little-endian
 * helpers that append to one vector. Measuring reads the same layout at fixed offsets and computes
 * levels only once the header has passed its checks.
 */
#include "wav.h"

#include <cmath>
#include <cstring>

namespace synth {
namespace {

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_tag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// The caller must make sure that four bytes exist at the offset. Each byte is widened before its
// shift because a top byte of 128 or more, shifted by 24, would not fit a signed int.
std::uint32_t get_u32(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8 |
           static_cast<std::uint32_t>(in[at + 2]) << 16 | static_cast<std::uint32_t>(in[at + 3]) << 24;
}

std::uint16_t get_u16(const std::vector<std::uint8_t>& in, std::size_t at) {
    return static_cast<std::uint16_t>(in[at] | in[at + 1] << 8);
}

bool tag_is(const std::vector<std::uint8_t>& in, std::size_t at, const char* tag) {
    return std::memcmp(in.data() + at, tag, 4) == 0;
}

constexpr std::size_t kHeaderSize = 44;

}  // namespace

std::vector<std::uint8_t> encode_wav(const Signal& samples) {
    const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + data_size);
    put_tag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, so it is 44 - 8 plus the data: 3
    // samples give 6 data bytes, 42 here and a 50-byte file.
    put_u32(out, 36 + data_size);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, 1);  // PCM
    put_u16(out, 1);  // mono
    put_u32(out, kSampleRate);
    put_u32(out, kSampleRate * 2);
    put_u16(out, 2);
    put_u16(out, 16);
    put_tag(out, "data");
    put_u32(out, data_size);
    for (double sample : samples) {
        double scaled = std::round(sample * 32767.0);
        // Clamping must come before the narrowing cast, which cannot represent larger values: 1.5
        // scales to 49151 and is stored as 32767.
        if (scaled > 32767.0) scaled = 32767.0;
        if (scaled < -32768.0) scaled = -32768.0;
        put_u16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(scaled)));
    }
    return out;
}

WavStats measure_wav(const std::vector<std::uint8_t>& bytes) {
    WavStats stats;
    // The size test comes first so that the tag and field reads below stay inside the buffer.
    if (bytes.size() < kHeaderSize || !tag_is(bytes, 0, "RIFF") || !tag_is(bytes, 8, "WAVE") ||
        !tag_is(bytes, 12, "fmt ") || !tag_is(bytes, 36, "data")) {
        return stats;
    }
    const std::uint32_t data_size = get_u32(bytes, 40);
    // Both stored sizes must match the buffer exactly, so truncated data or trailing bytes leave
    // the stats invalid and zero.
    stats.valid = get_u16(bytes, 20) == 1 && get_u16(bytes, 22) == 1 && get_u32(bytes, 24) == kSampleRate &&
                  get_u16(bytes, 34) == 16 && get_u32(bytes, 4) == bytes.size() - 8 &&
                  data_size == bytes.size() - kHeaderSize && data_size % 2 == 0;
    if (!stats.valid) return stats;
    stats.sample_count = data_size / 2;
    double sum_of_squares = 0.0;
    for (std::size_t i = 0; i < stats.sample_count; ++i) {
        const auto value = static_cast<std::int16_t>(get_u16(bytes, kHeaderSize + 2 * i));
        const double magnitude = std::abs(static_cast<double>(value)) / 32768.0;
        if (magnitude > stats.peak) stats.peak = magnitude;
        sum_of_squares += magnitude * magnitude;
        // The encoder turns -1.0 into -32767, so the negative limit is -32767, not -32768.
        if (value >= 32767 || value <= -32767) ++stats.clipped;
    }
    if (stats.sample_count > 0) stats.rms = std::sqrt(sum_of_squares / static_cast<double>(stats.sample_count));
    return stats;
}

}  // namespace synth
