// 16-bit mono PCM WAV encoding and the measurements the self-check needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dsp.h"

namespace synth {

// Encodes samples in [-1, 1] (values beyond are clamped) as a 16-bit mono WAV at kSampleRate.
std::vector<std::uint8_t> encode_wav(const Signal& samples);

struct WavStats {
    bool valid = false;          // header says 16-bit mono PCM at kSampleRate and sizes agree
    std::size_t sample_count = 0;
    double peak = 0.0;           // largest |sample| / 32768
    double rms = 0.0;
    std::size_t clipped = 0;     // samples at full scale (|s| >= 32767)
};

WavStats measure_wav(const std::vector<std::uint8_t>& bytes);

}  // namespace synth
