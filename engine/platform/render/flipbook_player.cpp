/*
 * Chooses which picture a sprite shows from the time since its play began. PictureOf finds the
 * flipbook by sprite name and the play by the sprite's address, and compares the frame count that
 * StartFrame advances to tell a running play from a new one.
 */
#include "engine/platform/render/flipbook_player.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/rendering/sprite_renderer.h"

namespace engine::platform {

FlipbookPlayer::FlipbookPlayer(std::vector<Flipbook> flipbooks) : flipbooks_(std::move(flipbooks)) { plays_.reserve(64); }

std::string_view FlipbookPlayer::PictureOf(const World& world, const SpriteRenderer& sprite) {
    const Flipbook* book = nullptr;
    for (const Flipbook& candidate : flipbooks_)
        if (candidate.sprite == sprite.sprite) book = &candidate;
    if (!book) return sprite.sprite;
    Play* play = nullptr;
    // The address alone is not enough: a new sprite may lie where a destroyed one was, so the
    // handle must still lead to it too.
    for (Play& known : plays_)
        if (known.sprite == &sprite && known.alive.Get() == &sprite) play = &known;
    if (!play) {
        auto reusable = std::find_if(plays_.begin(), plays_.end(), [](const Play& known) { return !known.alive; });
        if (reusable == plays_.end()) play = &plays_.emplace_back();
        else play = &*reusable;
        *play = {&sprite, Handle<SpriteRenderer>(const_cast<SpriteRenderer*>(&sprite)), world.Time(), 0};
    }
    if (play->lastFrame + 1 != frameCount_) play->start = world.Time();
    play->lastFrame = frameCount_;
    // The cast drops the fraction: 0.15 s into a play at 0.06 s a picture gives 2.5, so index 2.
    const auto index = static_cast<std::size_t>(std::max(0.0, (world.Time() - play->start) / book->secondsPerFrame));
    return book->frames[std::min(index, book->frames.size() - 1)];
}

}  // namespace engine::platform
