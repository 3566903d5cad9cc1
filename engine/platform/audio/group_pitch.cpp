/*
 * Scales the pitch of a play by a mixer parameter found through the group's name; binding a group
 * again replaces its parameter, and an unreadable one changes nothing.
 */
#include "engine/platform/audio/group_pitch.h"

#include "engine/audio/audio_mixer.h"

namespace engine::platform {

void GroupPitch::Bind(std::string group, std::string parameter) { parameters_[std::move(group)] = std::move(parameter); }

float GroupPitch::Apply(float pitch, const AudioMixerGroup* group) const {
    if (!group || !group->mixer) return pitch;
    auto bound = parameters_.find(group->name);
    if (bound == parameters_.end()) return pitch;
    float factor = 1;
    if (group->mixer->GetFloat(bound->second, factor)) pitch *= factor;
    return pitch;
}

}  // namespace engine::platform
