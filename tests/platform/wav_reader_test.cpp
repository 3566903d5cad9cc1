/*
 * Builds small WAV files in memory and checks what ReadWav makes of them. The Put helpers append
 * little-endian fields, Wav assembles them into a whole file, and the tests pass that on as it is
 * or with bytes cut off the end. Accepted files are compared sample by sample, refused ones by a
 * part of the error text.
 */
#include "engine/platform/audio/wav_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using engine::platform::ReadWav;
using engine::platform::WavSound;
using Bytes = std::vector<std::uint8_t>;

// Lowest byte first: 22050 is 0x5622 and is written as 22 56 00 00.
void Put32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}
void Put16(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}
// Copies exactly four characters, so a shorter name needs its padding, as in "fmt " with the
// space.
void PutTag(Bytes& bytes, const char* tag) {
    for (int index = 0; index < 4; ++index) bytes.push_back(static_cast<std::uint8_t>(tag[index]));
}

// A WAV file with an optional odd-sized chunk before the format, as some tools write.
Bytes Wav(std::uint16_t channels, std::uint16_t bits, const std::vector<std::int16_t>& samples, bool extraChunk = false,
          std::uint16_t format = 1) {
    // The body is built first because the RIFF size is its length, which includes the WAVE tag but
    // not the eight bytes before it.
    Bytes body;
    PutTag(body, "WAVE");
    if (extraChunk) {
        PutTag(body, "LIST");
        // The size leaves out the pad byte, so a reader has to skip four bytes, not three, to land
        // on the format chunk.
        Put32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});  // three bytes and the pad byte
    }
    PutTag(body, "fmt ");
    Put32(body, 16);
    Put16(body, format);
    Put16(body, channels);
    Put32(body, 22050);
    // Bytes per second: 16-bit stereo gives 22050 * 2 * 16 / 8 = 88200.
    Put32(body, 22050u * channels * bits / 8);
    Put16(body, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(body, bits);
    PutTag(body, "data");
    // Samples are written as two bytes each whatever bits says, so the 8-bit case differs only in
    // its header.
    Put32(body, static_cast<std::uint32_t>(samples.size() * 2));
    for (std::int16_t sample : samples) Put16(body, static_cast<std::uint16_t>(sample));
    Bytes file;
    PutTag(file, "RIFF");
    Put32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

TEST(WavReader, ReadsMonoAndMixesStereoDown) {
    WavSound sound;
    std::string error;
    ASSERT_TRUE(ReadWav(Wav(1, 16, {0, 1000, -32768, 32767}, true), sound, error)) << error;
    EXPECT_EQ(sound.sampleRate, 22050);
    EXPECT_EQ(sound.samples, (std::vector<std::int16_t>{0, 1000, -32768, 32767}));
    // Each left and right pair becomes its mean: 1000 and 3000 give 2000. The second pair sums to
    // -65536, which does not fit 16 bits, so the mean needs a wider type.
    ASSERT_TRUE(ReadWav(Wav(2, 16, {1000, 3000, -32768, -32768}), sound, error)) << error;
    EXPECT_EQ(sound.samples, (std::vector<std::int16_t>{2000, -32768}));
}

TEST(WavReader, RefusesWhatItCannotPlay) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    Bytes truncated = Wav(1, 16, {1, 2, 3, 4});
    // Five of the eight sample bytes remain while the chunk still announces eight.
    truncated.resize(truncated.size() - 3);
    Bytes noData = Wav(1, 16, {});
    // An empty data chunk is just its tag and size, eight bytes, so the file now ends after the
    // format chunk.
    noData.resize(noData.size() - 8);
    std::vector<Case> cases = {
        {"not a WAV file", Bytes{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF/WAVE"},
        {"8-bit samples", Wav(1, 8, {1, 2}), "only 16-bit PCM"},
        {"compressed samples", Wav(1, 16, {1, 2}, false, 3), "only 16-bit PCM"},
        {"a data chunk cut short", truncated, "past the end"},
        {"no data chunk", noData, "no data chunk"},
    };
    for (const Case& test : cases) {
        WavSound sound;
        std::string error;
        EXPECT_FALSE(ReadWav(test.bytes, sound, error)) << test.what;
        EXPECT_NE(error.find(test.error), std::string::npos) << test.what << ": " << error;
    }
}

}  // namespace
