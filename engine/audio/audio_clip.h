#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A sound: mono 16-bit samples at `sampleRate`. Headless runs may leave the samples empty and give
// only the length.
struct AudioClip {
    std::string name;
    double lengthSeconds = 0;
    int sampleRate = 22050;
    std::vector<std::int16_t> samples;
};

}  // namespace engine
