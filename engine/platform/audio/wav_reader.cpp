/*
 * Walks the chunks of a WAV file held in memory and fills a mono 16-bit sound. The format chunk
 * has to come before the data chunk, because its channel count sets the size of a frame, and
 * reading ends at the first data chunk. On failure the sound may already hold a sample rate, so
 * callers go by the result.
 */
#include "engine/platform/audio/wav_reader.h"

#include <cstring>

namespace engine::platform {

namespace {

// Little-endian, put together byte by byte, so neither alignment nor the host's byte order
// matters.
std::uint32_t Read32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}
std::uint16_t Read16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

}  // namespace

bool ReadWav(const std::vector<std::uint8_t>& bytes, WavSound& sound, std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    int channels = 0, bits = 0;
    bool haveFormat = false;
    // Each pass needs a whole 8-byte chunk header; fewer bytes left at the end are ignored.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::uint32_t size = Read32(chunk + 4);
        const std::size_t body = at + 8;
        // Subtracting keeps a huge size from wrapping a sum. The loop condition ensures that body
        // is within the buffer, so the subtraction cannot wrap either.
        if (size > bytes.size() - body) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) {
                error = "format chunk too short";
                return false;
            }
            const std::uint16_t format = Read16(bytes.data() + body);
            channels = Read16(bytes.data() + body + 2);
            sound.sampleRate = static_cast<int>(Read32(bytes.data() + body + 4));
            bits = Read16(bytes.data() + body + 14);
            if (format != 1 || bits != 16 || channels < 1 || channels > 2 || sound.sampleRate <= 0) {
                error = "only 16-bit PCM in one or two channels is read";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data before the format chunk";
                return false;
            }
            // An incomplete last frame is dropped: 10 bytes of stereo give 10 / 4 = 2 frames.
            const std::size_t frames = size / (2u * static_cast<std::size_t>(channels));
            sound.samples.resize(frames);
            for (std::size_t frame = 0; frame < frames; ++frame) {
                const std::uint8_t* sample = bytes.data() + body + frame * 2 * static_cast<std::size_t>(channels);
                int value = static_cast<std::int16_t>(Read16(sample));
                // The sum is made in int, where two samples cannot overflow: 30000 and 32000
                // average to 31000.
                if (channels == 2) value = (value + static_cast<std::int16_t>(Read16(sample + 2))) / 2;
                sound.samples[frame] = static_cast<std::int16_t>(value);
            }
            return true;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1u);
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

}  // namespace engine::platform
