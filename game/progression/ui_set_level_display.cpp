#include "game/progression/ui_set_level_display.h"

#include <cmath>

#include "engine/core/world.h"
#include "game/progression/level.h"

namespace game {

UISetLevelDisplay::UISetLevelDisplay()
    : levelRanks{{0, "Shark Bait"},       {10, "Fish out of Water"}, {20, "Sea Stone"},    {30, "Salmon"},
                 {40, "Dolphin"},         {50, "Shark"},             {60, "Great White Shark"},
                 {70, "Shark Tanker"},    {80, "Shark Killer"},      {90, "Shark Calamity"}, {100, "Shark God"}} {}

std::string UISetLevelDisplay::RankName(int level) const {
    // Rounded in floating point to the nearest whole number, halves to the even neighbour, so
    // level 5 is still "Shark Bait" and level 15 already "Sea Stone".
    const float tens = std::nearbyint(static_cast<float>(level) / 10.0f);
    // Capped before the cast, so a huge level cannot overflow the multiplication. Level 94 gives
    // 90; level 95 rounds 9.5 to 10 and gives 100.
    int key = tens > 10.0f ? 100 : static_cast<int>(tens) * 10;
    if (key > 90) key = 100;
    const auto found = levelRanks.find(key);
    return found == levelRanks.end() ? std::string() : found->second;
}

void UISetLevelDisplay::OnFirstFrame() {
    engine::World& world = GetWorld();
    const LevelInfo record = Level::GetLevelInfo(world);
    if (engine::Label* label = levelText.Get()) label->text = std::to_string(record.Level);
    if (engine::Label* label = levelRankText.Get()) label->text = RankName(record.Level);
    if (engine::Image* bar = levelFlashFill.Get())
        bar->SetFillAmount(static_cast<float>(record.Experience) /
                           static_cast<float>(Level::ExpToLevel(Level::NextLevel(record.Level))));
}

}  // namespace game
