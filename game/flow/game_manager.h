#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"

namespace game {

class ExperienceCard;
class Shark;

// The one long-lived game manager: the round's state, the two game-wide events, the difficulty,
// game over and revive, and what happens when a scene begins. It keeps its object across scene
// changes; a second one removes itself at creation.
class GameManager : public engine::ComponentOf<GameManager> {
public:
    void AddToStateHash(engine::StateHasher& hasher) const override;
    static constexpr int MenuScene = 0;
    static constexpr int RoundScene = 1;
    static constexpr int PostRoundScene = 2;

    // Raised once for every shark killed: the seconds it had been in play, and whether a tap (or a
    // shot) killed it rather than a missile.
    engine::Event<float, bool> OnSharkKilled;
    // How long the shark being killed had been on screen, set just before OnSharkKilled is raised;
    // for the round's tally only, not part of the state.
    float lastKillSecondsOnScreen = 0;
    // Raised once per round, when the round starts.
    engine::Event<> OnGameStarted;

    // The world's one GameManager, if it has one.
    static GameManager* Instance(const engine::World& world);

    bool GameStarted() const { return gameStarted_; }
    float DifficultyMultiplier() const { return difficultyMultiplier_; }

    float difficultyIncreasedFromSharkKill = 0.1f;
    float startDifficulty = 1;
    float doubleTime = 1;
    bool Gameover = false;
    bool Frozen = false;
    int hitSpree = 0;
    engine::Handle<ExperienceCard> clickCard;
    engine::Handle<Shark> killerShark;
    int localScore = 0;
    bool switchingScene = false;
    bool watchedVideo = false;
    float scoreMult = 1;
    float extraDifficulty = 1;

    GameManager();
    GameManager(const GameManager& other);

    // What a round inherits from the one before it (the manager outlives the scenes), for
    // recording a round and playing it back from the same start.
    struct Carried {
        bool gameover = false, frozen = false, gameStarted = false, switchingScene = false, watchedVideo = false;
        int hitSpree = 0, localScore = 0;
        float difficultyMultiplier = 1, scoreMult = 1, extraDifficulty = 1;
        bool operator==(const Carried&) const = default;
    };
    Carried CarriedState() const;
    void RestoreCarriedState(const Carried& carried);

    void StartGame();
    void SharkKilled(float timeToKill, bool clicked);
    void GameOver(Shark& sharkThatIsBiting);
    void SetExtraDifficulty(float chillAight) { extraDifficulty = chillAight; }

    // Timed routines, also started by name ("ContinueGame", "SwitchSceneAfterDelay" with the delay).
    engine::Routine ContinueGame();
    engine::Routine SwitchSceneAfterDelay(float delay);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;
    engine::Routine CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) override;

private:
    void IncreaseDifficultyOnSharkKill(float timer, bool clicked);
    void SetGameoverScore(int score);
    void ActiveSceneChanged(int current, int next);
    void EnterRound();
    void EnterPostRound();

    bool gameStarted_ = false;
    float difficultyMultiplier_ = 1;
    // True while a granted revive's grace time runs (from the revive until ContinueGame lifts the
    // game over).
    bool reviveGraceRunning_ = false;
};

}  // namespace game
