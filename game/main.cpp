#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/headless/fixed_step_driver.h"

namespace {

struct Options {
    bool headless = false;
    long frames = 600;
    unsigned long long seed = 1;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        auto value = [&]() -> const char* { return index + 1 < argc ? argv[++index] : nullptr; };
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--frames") {
            const char* text = value();
            if (!text) return false;
            options.frames = std::strtol(text, nullptr, 10);
        } else if (argument == "--seed") {
            const char* text = value();
            if (!text) return false;
            options.seed = std::strtoull(text, nullptr, 10);
        } else {
            std::fprintf(stderr, "unknown option: %s\n", argv[index]);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: chompstop --headless [--frames N] [--seed S]\n");
        return 2;
    }
    engine::World world({.seed = options.seed});
    engine::FixedStepDriver driver(world);
    driver.RunFrames(options.frames);
    std::printf("ran %ld frames, t = %.3f s\n", options.frames, world.Time());
    return 0;
}
