/*
 * Turns a card's description pattern into display text by reading numbers from the card object
 * itself. DescribeCard walks the pattern, CardValue finds a placeholder's number by the card's
 * concrete type, and CardNumber formats it. A failure at any placeholder abandons the whole text
 * and reports the cause through `unknown`, which is written only on failure.
 */
#include "game/scenes/card_text.h"

#include <cmath>
#include <cstdio>

#include "game/cards/better_glock_card.h"
#include "game/cards/click_hitbox_card.h"
#include "game/cards/experience_card.h"
#include "game/cards/missile_card.h"
#include "game/cards/more_camera_card.h"
#include "game/cards/slower_sharks_card.h"

namespace game {
namespace {

// The cast picks the kind and the name then picks the field, so a field of another kind falls
// through to nullopt. A new card field needs a line here before a description can use it.
std::optional<double> CardValue(const CardOption& card, std::string_view name) {
    if (const auto* gun = dynamic_cast<const BetterGlockCard*>(&card)) {
        if (name == "AdditionalShots") return gun->AdditionalShots;
        if (name == "AdditionalCombo") return gun->AdditionalCombo;
    }
    if (const auto* reach = dynamic_cast<const ClickHitboxCard*>(&card))
        if (name == "ClickRadiusMultiplier") return reach->ClickRadiusMultiplier;
    if (const auto* experience = dynamic_cast<const ExperienceCard*>(&card))
        if (name == "ExpMult") return experience->ExpMult;
    if (const auto* missiles = dynamic_cast<const MissileCard*>(&card)) {
        if (name == "MissileAmount") return missiles->MissileAmount;
        if (name == "MissileSpawnPercent") return missiles->MissileSpawnPercent;
        // The field is a fraction: 0.125 becomes 125, then 12.5, keeping one decimal.
        if (name == "MissileChancePercent") return std::round(missiles->MissileSpawnPercent * 1000.0) / 10.0;
    }
    if (const auto* flashes = dynamic_cast<const MoreCameraCard*>(&card))
        if (name == "AdditionalCameraFlashes") return flashes->AdditionalCameraFlashes;
    if (const auto* slower = dynamic_cast<const SlowerSharksCard*>(&card)) {
        if (name == "SlowMultiplier") return slower->SlowMultiplier;
        // A multiplier of 0.85 leaves 0.15, so 150 and then 15 percent slower.
        if (name == "SlowerPercent") return std::round((1.0 - slower->SlowMultiplier) * 1000.0) / 10.0;
    }
    return std::nullopt;
}

}  // namespace

std::string CardNumber(double value) {
    const double rounded = std::round(value * 100.0) / 100.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", rounded);
    std::string result = text;
    while (!result.empty() && result.back() == '0') result.pop_back();
    // "2.00" has become "2." by now; in "10.00" the point stopped the stripping, so 10 keeps its
    // zero.
    if (!result.empty() && result.back() == '.') result.pop_back();
    // A small negative such as -0.001 rounds to negative zero and prints as "-0.00".
    if (result == "-0") result = "0";
    return result;
}

std::optional<std::string> DescribeCard(std::string_view pattern, const CardOption& card, std::string& unknown) {
    std::string text;
    for (std::size_t index = 0; index < pattern.size(); ++index) {
        if (pattern[index] != '{') {
            text += pattern[index];
            continue;
        }
        const std::size_t close = pattern.find('}', index);
        if (close == std::string_view::npos) {
            // With no closing brace there is no name to report, so the rest of the pattern is
            // given from the brace on.
            unknown = std::string(pattern.substr(index));
            return std::nullopt;
        }
        const std::string_view name = pattern.substr(index + 1, close - index - 1);
        const std::optional<double> value = CardValue(card, name);
        if (!value) {
            unknown = std::string(name);
            return std::nullopt;
        }
        text += CardNumber(*value);
        // The loop's own increment then steps past the closing brace.
        index = close;
    }
    return text;
}

}  // namespace game
