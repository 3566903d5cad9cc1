#include "game/replay/round_start.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <vector>

#include "engine/adverts/local_advert_service.h"
#include "engine/core/clock.h"
#include "game/attacks/powerup_manager.h"
#include "game/menus/cosmetics.h"
#include "game/menus/select_background_type.h"
#include "game/menus/select_shark_type.h"
#include "game/progression/level.h"
#include "game/progression/unlock_rule.h"

namespace game {
namespace {

std::string Number(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Flag(bool value) { return value ? "set" : "unset"; }

// The first carried value that differs from a round's start, named.
std::string CarriedProblem(const GameManager::Carried& carried, const GameManager::Carried& start) {
    const auto differs = [](const char* what, const std::string& value, const std::string& expected) {
        return std::string(what) + " " + value + " carried into the round (a round starts with " + expected + ")";
    };
    if (carried.gameover != start.gameover) return differs("a game over flag", Flag(carried.gameover), Flag(start.gameover));
    if (carried.frozen != start.frozen) return differs("a frozen flag", Flag(carried.frozen), Flag(start.frozen));
    if (carried.gameStarted != start.gameStarted)
        return differs("a game started flag", Flag(carried.gameStarted), Flag(start.gameStarted));
    if (carried.switchingScene != start.switchingScene)
        return differs("a scene change flag", Flag(carried.switchingScene), Flag(start.switchingScene));
    if (carried.watchedVideo != start.watchedVideo)
        return differs("a revive flag", Flag(carried.watchedVideo), Flag(start.watchedVideo));
    if (carried.hitSpree != start.hitSpree)
        return differs("a hit spree of", std::to_string(carried.hitSpree), std::to_string(start.hitSpree));
    if (carried.localScore != start.localScore)
        return differs("a score of", std::to_string(carried.localScore), std::to_string(start.localScore));
    // Compared as the bits they are, so that not-a-number is never taken for a start.
    const auto same = [](float a, float b) { return a == b && std::isfinite(a); };
    if (!same(carried.difficultyMultiplier, start.difficultyMultiplier))
        return differs("a difficulty of", Number(carried.difficultyMultiplier), Number(start.difficultyMultiplier));
    if (!same(carried.scoreMult, start.scoreMult))
        return differs("a score multiplier of", Number(carried.scoreMult), Number(start.scoreMult));
    if (!same(carried.extraDifficulty, start.extraDifficulty))
        return differs("a difficulty growth of", Number(carried.extraDifficulty), Number(start.extraDifficulty));
    return {};
}

// The place of `name` in `names`, or nothing.
std::optional<std::size_t> PlaceOf(const std::vector<std::string>& names, const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) return std::nullopt;
    return static_cast<std::size_t>(found - names.begin());
}

std::string SkinProblem(const RoundRecord& record) {
    // A new player's choice is empty until the menu stores the first skin; the spawner plays it.
    if (record.skin.empty()) return {};
    const std::vector<std::string> levelSkins = cosmetics::LevelSkinNames();
    if (const std::optional<std::size_t> place = PlaceOf(levelSkins, record.skin)) {
        const UnlockRule rule{SelectSharkType::DefaultUnlockInterval};
        if (rule.IsOpenAt(record.level, *place)) return {};
        return "the skin " + record.skin + " opens at level " + std::to_string(rule.LevelFor(*place)) +
               ", and the round was played at level " + std::to_string(record.level);
    }
    for (const cosmetics::Skin& skin : cosmetics::Skins()) {
        if (skin.name != record.skin || !skin.earnedByCard) continue;
        if (record.unlockedPump == 1) return {};
        return "the skin " + record.skin + " comes with its card, which the player has not picked";
    }
    return "no skin is called \"" + record.skin + "\"";
}

std::string SeaProblem(const RoundRecord& record) {
    if (record.background.empty()) return {};
    const std::optional<std::size_t> place = PlaceOf(cosmetics::Backgrounds(), record.background);
    if (!place) return "no sea is called \"" + record.background + "\"";
    const UnlockRule rule{SelectBackgroundType::DefaultUnlockInterval};
    if (rule.IsOpenAt(record.level, *place)) return {};
    return "the sea " + record.background + " opens at level " + std::to_string(rule.LevelFor(*place)) +
           ", and the round was played at level " + std::to_string(record.level);
}

}  // namespace

GameManager::Carried RoundStart::CarriedFor(float extraDifficulty) {
    GameManager::Carried carried;
    carried.extraDifficulty = extraDifficulty;
    return carried;
}

void RoundStart::Prepare(engine::World& world, float extraDifficulty) {
    if (GameManager* manager = GameManager::Instance(world)) manager->RestoreCarriedState(CarriedFor(extraDifficulty));
    if (PowerupManager* powerups = PowerupManager::Instance(world)) powerups->gunActive = false;
}

float RoundStart::RunsExtraDifficulty(const engine::World& world) {
    const GameManager* manager = GameManager::Instance(world);
    return manager && manager->extraDifficulty == 2 ? 2.0f : 1.0f;
}

std::string RoundStart::Problem(const RoundRecord& record) {
    const float growth = record.game.extraDifficulty;
    if (growth != 1.0f && growth != 2.0f)
        return "a difficulty growth of " + Number(growth) + " carried into the round (a round starts with 1, or 2 after the pump skin)";
    if (growth == 2.0f && record.unlockedPump != 1)
        return "a difficulty growth of 2 carried into the round, which only the pump skin gives, and the player has not picked its card";
    if (std::string problem = CarriedProblem(record.game, CarriedFor(growth)); !problem.empty()) return problem;
    if (record.gunActive) return "a gun carried into the round (a round starts without one)";

    // Every advert shown so far was shown before the round, and none is on screen as it begins:
    // a round begins from the menu, which no advert covers.
    using AdvertState = engine::LocalAdvertService::State;
    if (record.advert.state == AdvertState::Showing || record.advert.state == AdvertState::ShowingFailure)
        return "an advert on screen as the round begins";
    if (record.advert.shownAt > engine::Clock::TicksToSeconds(record.startTicks))
        return "an advert shown after the round began";

    if (std::string problem = SkinProblem(record); !problem.empty()) return problem;
    if (std::string problem = SeaProblem(record); !problem.empty()) return problem;
    // Experience is kept below the next level's cost: reaching it is a level up. It can fall
    // below zero, as a round can score below zero.
    if (record.experience >= Level::ExpToLevel(Level::NextLevel(record.level)))
        return "experience of " + std::to_string(record.experience) + " at level " + std::to_string(record.level) +
               ", which would have reached the next level";

    // The system's bars and cut-outs take an edge of the screen, never half of it.
    const RoundRecord::SafeArea& insets = record.safeArea;
    if (2 * (insets.left + insets.right) > record.screenWidth || 2 * (insets.top + insets.bottom) > record.screenHeight)
        return "a safe area that leaves less than half of the screen";
    return {};
}

}  // namespace game
