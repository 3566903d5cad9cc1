#pragma once

#include <array>
#include <memory>

#include "engine/core/handle.h"
#include "game/attacks/i_clickable.h"
#include "game/sharks/pooled_behaviour.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine

namespace game {

class SimpleAudioEvent;
class SlowerSharksCard;
class UIHitSpree;

// A pooled shark: swims in to a random spot, gives three turn cues on the way, then grows through
// its bite phases and bites unless it is killed first.
class Shark : public engine::ComponentOf<Shark, PooledBehaviour>, public IClickable {
public:
    void AddToStateHash(engine::StateHasher& hasher) const override;
    std::shared_ptr<const SimpleAudioEvent> sharkBite;
    float totalTimeBeforeChomp = 8;
    int sharkBitePhases = 5;
    float startMoveSpeed = 3;
    float sharkGrowSpeed = 0.5f;

    engine::AudioSource* audioSource = nullptr;
    engine::Animator* animator = nullptr;
    engine::Handle<UIHitSpree> hitSpreeScript;
    engine::Handle<SlowerSharksCard> slowCard;
    std::array<bool, 3> sharkTurning{};
    float killTimer = 0;
    bool moving = true;
    bool inPosition = false;
    float goal = 0;

    void SetRoamGoal();
    void OnClicked() override;
    void OnMissiled();

    // Whether this shark's bite has landed and its game over is still to be handed on.
    bool IsBiteLanding() const { return biteLanding_; }
    // How long the shark has been on screen (its middle inside the camera's view); negative while
    // it is still swimming in from beyond the edge. Read by the round's tally and by the autoplay;
    // nothing in play depends on it, so it is not part of the state.
    float SecondsOnScreen() const { return secondsOnScreen_; }

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDisabled() override;
    engine::Routine CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) override;

private:
    engine::Routine MoveToX(float xGoal);
    engine::Routine SharkBitePhases();
    engine::Routine Bite();
    void Grow();
    void TurnAtShortDistance(float xGoal);
    float GetRandomXPos();
    void ResetShark();
    void Kill(bool clicked);

    bool biteLanding_ = false;
    float secondsOnScreen_ = -1;
};

}  // namespace game
