#include "game/effects/audio_manager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/cards/card_option.h"
#include "game/effects/simple_audio_event.h"
#include "game/flow/game_manager.h"
#include "game/menus/ui_load_scene.h"

namespace game {

AudioManager* AudioManager::Instance(const engine::World& world) { return world.Services().Find<AudioManager>(); }

AudioManager::AudioManager(const AudioManager& other)
    : engine::ComponentOf<AudioManager>(other),
      doubleSFX(other.doubleSFX),
      clickSound(other.clickSound),
      stackingDoubleTimer(other.stackingDoubleTimer),
      stackingPitch(other.stackingPitch) {}

bool AudioManager::IsTheInstance() const { return Instance(GetWorld()) == this; }

void AudioManager::OnCreate() {
    if (AudioManager* existing = Instance(GetWorld()); existing && existing != this) {
        // The first manager keeps its queue and its chain; this one goes with its object.
        GetWorld().Destroy(Object());
        return;
    }
    GetWorld().Services().Register(this);
    Object().KeepAcrossScenes();
    GetWorld().ButtonPressed.Subscribe(*this, &AudioManager::AudioOnButtonPressed, "AudioManager.AudioOnButtonPressed");
}

void AudioManager::OnFirstFrame() {
    // A duplicate lives on until the end of the frame in which it was made; it must not subscribe.
    if (!IsTheInstance()) return;
    GameManager* gameManager = GameManager::Instance(GetWorld());
    if (!gameManager) {
        GetWorld().GetLog().Error("AudioManager found no GameManager");
        return;
    }
    // When this manager is built with the round scene itself, the game manager has already
    // subscribed it on entering the round; a second subscription would play every quick kill twice.
    const std::vector<std::string> handlers = gameManager->OnSharkKilled.HandlerLabels();
    if (std::find(handlers.begin(), handlers.end(), HandlerLabel) != handlers.end()) return;
    gameManager->OnSharkKilled.Subscribe(*this, &AudioManager::AudioOnSharkKilled, std::string(HandlerLabel));
}

void AudioManager::OnFrame() {
    if (!IsTheInstance()) return;
    const GameManager* gameManager = GameManager::Instance(GetWorld());
    if (!gameManager) return;
    // The chain falls back once doubleTime has passed without a quick kill. The timer wraps on its
    // own while nothing happens; the pitch is already at its start then, so nothing is heard.
    stackingDoubleTimer += GetWorld().FrameTime();
    if (stackingDoubleTimer >= gameManager->doubleTime) {
        stackingDoubleTimer = 0;
        stackingPitch = StackingPitchStart;
    }
}

void AudioManager::AudioOnSharkKilled(float timeToKill, bool clicked) {
    const GameManager* gameManager = GameManager::Instance(GetWorld());
    if (!clicked || !gameManager || !(timeToKill < gameManager->doubleTime)) return;
    // Raised before the play, so that the first quick kill of a chain sounds at 1.0.
    stackingPitch += StackingPitchStep;
    PlaySoundEffect(doubleSFX, stackingPitch);
    stackingDoubleTimer = 0;
}

void AudioManager::PlayClickSound() { PlaySoundEffect(clickSound, 1); }

void AudioManager::AudioOnButtonPressed(engine::Button& button) {
    const engine::SceneObject& pressed = button.Object();
    if (const UILoadScene* load = pressed.GetComponent<UILoadScene>(); load && load->simpleAudioEvent) return;
    for (const engine::SceneObject* object = &pressed; object; object = object->Parent())
        if (object->GetComponent<CardOption>()) return;
    PlayClickSound();
}

void AudioManager::PlaySoundEffect(const std::shared_ptr<const SimpleAudioEvent>& audioEvent, float pitch) {
    if (!audioEvent) {
        GetWorld().GetLog().Error("AudioManager was asked to play no audio event");
        return;
    }
    engine::AudioSource& source = LendSource();
    if (audioEvent->Mixer) {
        // The parameter belongs to the whole mixer; a mixer that does not expose it plays unchanged.
        if (engine::AudioMixer* mixer = audioEvent->Mixer->mixer) mixer->SetFloat(DoubleEffectPitchParameter, pitch);
        source.outputGroup = audioEvent->Mixer.get();
    }
    const int index = audioEvent->Play(source);
    if (index < 0) {
        // Nothing sounds, so the source is idle again at once.
        ReturnSource(source);
        return;
    }
    const double length = audioEvent->Clips[static_cast<std::size_t>(index)]->lengthSeconds;
    StartRoutine("ReturnToQueue", ReturnToQueue(source, length));
}

engine::AudioSource& AudioManager::LendSource() {
    if (idleCount_ == 0) {
        // Every source is lent out (or none exists yet): make one more. The ring is empty, so its
        // storage can be laid out afresh.
        engine::AudioSource& made = Object().AddComponent<engine::AudioSource>();
        sources_.push_back(&made);
        idleRing_.resize(sources_.size());
        idleHead_ = 0;
        return made;
    }
    engine::AudioSource* source = idleRing_[idleHead_];
    idleHead_ = (idleHead_ + 1) % idleRing_.size();
    --idleCount_;
    return *source;
}

void AudioManager::ReturnSource(engine::AudioSource& source) {
    idleRing_[(idleHead_ + idleCount_) % idleRing_.size()] = &source;
    ++idleCount_;
}

engine::Routine AudioManager::ReturnToQueue(engine::AudioSource& source, double length) {
    // The nominal clip length: a source pitched below 1 may still be sounding when it is lent again,
    // and the next lend simply restarts it with the new sound.
    co_await engine::WaitSeconds{length};
    // The source is not stopped; it is simply available again.
    ReturnSource(source);
}

}  // namespace game
