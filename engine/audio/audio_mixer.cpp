/*
 * Keeps a mixer's groups and exposed parameters in maps keyed by name, with lookups that report a
 * missing name instead of adding it.
 */
#include "engine/audio/audio_mixer.h"

namespace engine {

AudioMixerGroup& AudioMixer::AddGroup(std::string name) {
    auto group = std::make_unique<AudioMixerGroup>(AudioMixerGroup{name, this});
    AudioMixerGroup& added = *group;
    // The map owns the group on the heap, so the returned reference survives later additions, but
    // adding the same name again destroys the earlier group.
    groups_[std::move(name)] = std::move(group);
    return added;
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) {
    auto found = groups_.find(name);
    return found == groups_.end() ? nullptr : found->second.get();
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    auto found = parameters_.find(name);
    if (found == parameters_.end()) return false;
    found->second = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    auto found = parameters_.find(name);
    if (found == parameters_.end()) return false;
    value = found->second;
    return true;
}

}  // namespace engine
