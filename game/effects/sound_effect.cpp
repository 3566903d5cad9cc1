#include "game/effects/sound_effect.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "game/effects/simple_audio_event.h"

namespace game {

void SoundEffect::OnCreate() {
    // The component always comes with a source on its object; one is added if the scene left it out.
    audioSource = Object().GetComponent<engine::AudioSource>();
    if (!audioSource) audioSource = &Object().AddComponent<engine::AudioSource>();
    if (playOnAwake) PlaySoundEffect();
}

void SoundEffect::PlaySoundEffect() {
    if (!soundEffect) {
        GetWorld().GetLog().Error("SoundEffect has no audio event to play");
        return;
    }
    if (audioSource) soundEffect->Play(*audioSource);
}

}  // namespace game
