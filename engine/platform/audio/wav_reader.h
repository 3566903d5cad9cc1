#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::platform {

struct WavSound {
    int sampleRate = 0;
    // Mono 16-bit samples (stereo files are mixed down).
    std::vector<std::int16_t> samples;
};

// Reads a RIFF/WAVE file of 16-bit PCM, mono or stereo, as the synthesiser writes. Chunks it does
// not know are skipped. False, with `error` set, for anything else or a truncated file.
bool ReadWav(const std::vector<std::uint8_t>& bytes, WavSound& sound, std::string& error);

}  // namespace engine::platform
