/*
 * Turns sound recipes into WAV files, spread over repeated calls. next_ is both the number written
 * and the index of the next recipe, so each call resumes where the last one stopped. Once all are
 * written, a call makes nothing more.
 */
#include "engine/platform/web/web_sounds.h"

#include <algorithm>
#include <chrono>

#include "engine/storage/atomic_file.h"

namespace engine::platform {

SoundSynthesis::SoundSynthesis(std::string directory, std::vector<SoundRecipe> recipes)
    : directory_(std::move(directory)), recipes_(std::move(recipes)) {}

bool SoundSynthesis::Continue(double budgetMilliseconds, std::string& error) {
    if (!directoryMade_) {
        if (!EnsureDirectory(directory_)) {
            error = "cannot make " + directory_;
            return false;
        }
        directoryMade_ = true;
    }
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    const Clock::time_point start = Clock::now();
    // One clip at least; a further one is not begun when one as long as the longest so far would
    // overrun the budget.
    for (bool first = true; !Done() && (first || since(start) + longestMilliseconds_ <= budgetMilliseconds); first = false) {
        const Clock::time_point clipStart = Clock::now();
        const SoundRecipe& recipe = recipes_[next_];
        const std::vector<std::uint8_t> bytes = recipe.makeWav();
        const std::string path = directory_ + "/" + recipe.name + ".wav";
        if (!WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()), &error)) return false;
        // Advances only after a successful write, so a call after a failure makes the same clip
        // again.
        ++next_;
        // Kept across calls. With a budget of 8 ms and a longest of 3, another clip starts at 4 ms
        // elapsed (4 + 3 = 7), not at 6.
        longestMilliseconds_ = std::max(longestMilliseconds_, since(clipStart));
    }
    return true;
}

}  // namespace engine::platform
