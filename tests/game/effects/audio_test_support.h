#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "game/effects/simple_audio_event.h"

namespace testing_support {

// A clip with a length and no samples, as headless runs use them.
inline std::shared_ptr<const engine::AudioClip> MakeClip(std::string name, double lengthSeconds) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = std::move(name);
    clip->lengthSeconds = lengthSeconds;
    return clip;
}

inline std::shared_ptr<game::SimpleAudioEvent> MakeEvent(std::initializer_list<std::shared_ptr<const engine::AudioClip>> clips) {
    auto event = std::make_shared<game::SimpleAudioEvent>();
    event->Clips.assign(clips.begin(), clips.end());
    return event;
}

}  // namespace testing_support
