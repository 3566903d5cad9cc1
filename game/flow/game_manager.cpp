#include "game/flow/game_manager.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/state_hash.h"
#include "engine/core/world.h"
#include "engine/rendering/animator.h"
#include "engine/storage/preferences.h"
#include "game/adverts/ui_revive.h"
#include "game/attacks/powerup_manager.h"
#include "game/cards/experience_card.h"
#include "game/effects/audio_manager.h"
#include "game/effects/fade_panel.h"
#include "game/highscores/daily_progress.h"
#include "game/highscores/global_highscores.h"
#include "game/highscores/save_score.h"
#include "game/highscores/score_panele.h"
#include "game/progression/rounding.h"
#include "game/progression/ui_drain_exp.h"
#include "game/progression/ui_score_script.h"
#include "game/replay/round_recorder.h"
#include "game/sharks/pool.h"
#include "game/sharks/shark.h"

namespace game {

// The live manager outlives every scene change of its world, and reads as empty once it is gone.
GameManager* GameManager::Instance(const engine::World& world) { return world.Services().Find<GameManager>(); }

GameManager::GameManager() {
    OnSharkKilled.ResetToDoNothing();
    OnGameStarted.ResetToDoNothing();
}

GameManager::GameManager(const GameManager& other) : ComponentOf(other) {
    OnSharkKilled.ResetToDoNothing();
    OnGameStarted.ResetToDoNothing();
}

void GameManager::OnCreate() {
    engine::WorldServices& services = GetWorld().Services();
    if (!services.Find<GameManager>()) {
        services.Register(this);
        Object().KeepAcrossScenes();
        GetWorld().ActiveSceneChanged.Subscribe(*this, &GameManager::ActiveSceneChanged, "GameManager.ActiveSceneChanged");
    } else {
        GetWorld().Destroy(Object());
    }
    OnSharkKilled.Subscribe(*this, &GameManager::IncreaseDifficultyOnSharkKill, "GameManager.IncreaseDifficultyOnSharkKill");
}

void GameManager::OnFirstFrame() { difficultyMultiplier_ = startDifficulty; }

void GameManager::OnDestroyed() {
    GetWorld().Services().Unregister(*this);
}

engine::Routine GameManager::CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) {
    if (name == "ContinueGame") return ContinueGame();
    if (name == "SwitchSceneAfterDelay") return SwitchSceneAfterDelay(argument.AsFloat());
    return ComponentOf::CreateNamedRoutine(name, argument);
}

void GameManager::ActiveSceneChanged(int /*current*/, int next) {
    engine::World& world = GetWorld();
    if (FadePanel* fade = world.FindFirst<FadePanel>()) fade->StartRoutine("FadeIn");
    if (next == RoundScene) {
        EnterRound();
    } else if (next == PostRoundScene) {
        EnterPostRound();
    }
}

void GameManager::EnterRound() {
    Gameover = false;
    Frozen = false;
    gameStarted_ = false;
    watchedVideo = false;
    // A bite that lands in the very frame in which the previous round's scene change is made
    // re-arms the game over after that change has cleared it; carried into this round, every
    // later bite would count as a second one and the round could never end.
    switchingScene = false;
    reviveGraceRunning_ = false;
    hitSpree = 0;
    difficultyMultiplier_ = startDifficulty;
    // The pools of the previous round went with its scene.
    Pool::ResetRegistry(GetWorld());
    OnSharkKilled.ResetToDoNothing();
    OnGameStarted.ResetToDoNothing();
    if (AudioManager* audio = AudioManager::Instance(GetWorld())) {
        OnSharkKilled.Subscribe(*audio, &AudioManager::AudioOnSharkKilled, std::string(AudioManager::HandlerLabel));
    } else {
        GetWorld().GetLog().Error("The round began without an AudioManager");
    }
    OnSharkKilled.Subscribe(*this, &GameManager::IncreaseDifficultyOnSharkKill, "GameManager.IncreaseDifficultyOnSharkKill");
    if (PowerupManager* powerups = PowerupManager::Instance(GetWorld())) powerups->gunActive = false;
}

void GameManager::EnterPostRound() {
    engine::World& world = GetWorld();
    const std::string storedName = world.Prefs().GetString("PlayerName");
    const std::string leaderboardName = storedName.empty() ? "N/A" : storedName;
    const RoundRecorder* recorder = world.FindFirst<RoundRecorder>();
    if (recorder && recorder->PlayingBack()) {
        // A round watched again is no new score.
    } else if (GlobalHighscores* leaderboard = world.FindFirst<GlobalHighscores>()) {
        // The board takes the round itself, and stores the score its own playback of it gives.
        if (recorder && recorder->RoundSendable()) {
            leaderboard->AddNewRound(leaderboardName, localScore, RoundRecord::Encode(recorder->Record()),
                                     recorder->RoundTicketId());
        } else {
            leaderboard->AddNewHighscore(leaderboardName, localScore);
        }
    } else {
        world.GetLog().Error("The post-round scene has no GlobalHighscores");
    }
    // The day's round counts towards this phone's best of the day and its run of days.
    if (recorder && !recorder->PlayingBack() && !recorder->RoundDay().empty())
        DailyProgress::RoundPlayed(world, recorder->RoundDay(), localScore);
    SetGameoverScore(localScore);
    SaveScore::SaveGame(world, localScore, storedName);
    const int experience = RoundHalfToEven(scoreMult * static_cast<float>(localScore));
    if (UIDrainExp* drain = world.FindFirst<UIDrainExp>()) {
        drain->StartRoutine("StartDrain", engine::RoutineArgument(experience));
    } else {
        world.GetLog().Error("The post-round scene has no UIDrainExp");
    }
}

void GameManager::StartGame() {
    gameStarted_ = true;
    OnGameStarted.Raise();
    ExperienceCard* card = GetWorld().FindFirst<ExperienceCard>();
    clickCard = card;
    scoreMult = card && card->IsActive ? card->ExpMult : 1.0f;
}

void GameManager::SharkKilled(float timeToKill, bool clicked) { OnSharkKilled.Raise(timeToKill, clicked); }

void GameManager::IncreaseDifficultyOnSharkKill(float, bool) {
    difficultyMultiplier_ += difficultyIncreasedFromSharkKill * extraDifficulty;
}

void GameManager::GameOver(Shark& sharkThatIsBiting) {
    if (sharkThatIsBiting.animator) sharkThatIsBiting.animator->SetTrigger("Frozen");
    if (switchingScene) {
        // Another bite is already being handled: this shark dies as if tapped instead.
        sharkThatIsBiting.OnClicked();
        // Its bite froze the round again; inside a revive's grace time nothing would ever clear
        // that, and every tap and shot would be ignored for the rest of the round.
        if (reviveGraceRunning_) Frozen = false;
        return;
    }
    killerShark = &sharkThatIsBiting;
    switchingScene = true;
    engine::World& world = GetWorld();
    if (UIScoreScript* score = world.FindFirst<UIScoreScript>()) {
        localScore = score->Score();
    } else {
        world.GetLog().Error("The round scene has no UIScoreScript");
    }
    if (watchedVideo) {
        StartRoutine("SwitchSceneAfterDelay", SwitchSceneAfterDelay(0.5f));
    } else if (UIRevive* revive = world.FindFirst<UIRevive>()) {
        revive->ToggleRevive(true);
    } else {
        world.GetLog().Error("The round scene has no UIRevive");
    }
}

engine::Routine GameManager::ContinueGame() {
    watchedVideo = true;
    reviveGraceRunning_ = true;
    if (Shark* killer = killerShark.Get()) killer->OnClicked();
    co_await engine::WaitSeconds{3};
    reviveGraceRunning_ = false;
    Gameover = false;
    switchingScene = false;
}

engine::Routine GameManager::SwitchSceneAfterDelay(float delay) {
    co_await engine::WaitSeconds{delay};
    GetWorld().LoadScene(PostRoundScene);
    switchingScene = false;
}

void GameManager::SetGameoverScore(int score) {
    if (ScorePanele* panel = GetWorld().FindFirst<ScorePanele>()) {
        panel->SkrivPoeng(score);
    } else {
        GetWorld().GetLog().Error("The post-round scene has no ScorePanele");
    }
}

GameManager::Carried GameManager::CarriedState() const {
    return {Gameover, Frozen, gameStarted_, switchingScene, watchedVideo, hitSpree, localScore, difficultyMultiplier_, scoreMult, extraDifficulty};
}

void GameManager::RestoreCarriedState(const Carried& carried) {
    Gameover = carried.gameover;
    Frozen = carried.frozen;
    gameStarted_ = carried.gameStarted;
    switchingScene = carried.switchingScene;
    watchedVideo = carried.watchedVideo;
    hitSpree = carried.hitSpree;
    localScore = carried.localScore;
    difficultyMultiplier_ = carried.difficultyMultiplier;
    scoreMult = carried.scoreMult;
    extraDifficulty = carried.extraDifficulty;
}

void GameManager::AddToStateHash(engine::StateHasher& hasher) const {
    hasher.Add(localScore);
    hasher.Add(hitSpree);
    hasher.Add(scoreMult);
    hasher.Add(extraDifficulty);
    hasher.Add(difficultyMultiplier_);
    hasher.Add(Gameover);
    hasher.Add(Frozen);
    hasher.Add(switchingScene);
    hasher.Add(watchedVideo);
    hasher.Add(gameStarted_);
}

}  // namespace game
