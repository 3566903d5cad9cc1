#include "engine/platform/web/web_sounds.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>

#include "engine/storage/atomic_file.h"
#include "tools/sound/wav.h"

namespace engine::platform {

namespace {

// The sounds heard first: the menu's buttons and the card hand, then the punch of the round.
constexpr std::array<std::string_view, 5> firstStems = {"click", "whoosh", "card", "punch", "quick_kill"};

std::size_t Rank(const synth::Recipe& recipe) {
    for (std::size_t rank = 0; rank < firstStems.size(); ++rank)
        if (std::string_view(recipe.name).starts_with(firstStems[rank])) return rank;
    return firstStems.size();
}

}  // namespace

SoundSynthesis::SoundSynthesis(std::string directory) : directory_(std::move(directory)), recipes_(synth::all_recipes()) {
    std::stable_sort(recipes_.begin(), recipes_.end(),
                     [](const synth::Recipe& a, const synth::Recipe& b) { return Rank(a) < Rank(b); });
}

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
        const synth::Clip clip = synth::make_clip(recipes_[next_]);
        const std::vector<std::uint8_t> bytes = synth::encode_wav(clip.samples);
        const std::string path = directory_ + "/" + clip.name + ".wav";
        if (!WriteFileAtomically(path, std::string(bytes.begin(), bytes.end()), &error)) return false;
        ++next_;
        longestMilliseconds_ = std::max(longestMilliseconds_, since(clipStart));
    }
    return true;
}

}  // namespace engine::platform
