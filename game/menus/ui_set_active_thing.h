#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/math/vector3.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/menus/cosmetics.h"

namespace game {

// A carousel of panels side by side in a horizontal strip: GoLeft and GoRight slide the strip by
// one panel width over about half a second, SelectThing stores the name of the panel in view under
// "ActiveShark" and highlights it in green. Panels whose unlock level (the interval times the
// index) is above the player's level keep their lock and cannot be chosen. It opens on panel 0 with
// the stored choice highlighted, and follows a choice stored elsewhere (the skin grid on the same
// page), so the two never disagree. A panel that stops being the choice gets back the colour the
// scene gave its image, so a panel frame used as the highlight keeps its look.
//
// Scene: set ThingPanels (at most seven interface rectangles, each with an Image used as its
// highlight, all placed at one spot: the first frame spreads them into a strip), Locks (one lock
// image per name, at most as many as names) and bind three buttons to GoLeft, GoRight and
// SelectThing. Reads the level file once at the first frame; looks up nothing else.
class UISetActiveThing : public engine::ComponentOf<UISetActiveThing> {
public:
    static constexpr int MaxPanels = 7;

    const std::string Thing = "ActiveShark";
    std::vector<std::string> ThingNames = cosmetics::LevelSkinNames();
    std::vector<engine::Handle<engine::RectTransform>> ThingPanels = std::vector<engine::Handle<engine::RectTransform>>(MaxPanels);
    std::vector<engine::Handle<engine::Image>> Locks = std::vector<engine::Handle<engine::Image>>(MaxPanels);
    int LevelIntervalToUnlockTheThing___Yes = 0;
    // One flag per panel, 1 when unlocked (bytes rather than vector<bool>, whose bit packing the
    // page's program would carry for these lists alone).
    std::vector<std::uint8_t> unlocked;
    int thingIndex = 0;
    float thingWidth = 0;
    int previousIndex = -1;
    // Slide progress per second.
    const float speed = 2;
    bool changing = false;

    void GoLeft();
    void GoRight();
    void SelectThing();

protected:
    void OnFirstFrame() override;

private:
    enum class Direction { Left, Right };
    engine::Routine Slide(Direction direction);
    // Panel positions are anchored positions, in the interface's reference pixels.
    void PlacePanels(const std::array<engine::Vector2, MaxPanels>& start, float offset);
    void SetHighlight(int index, engine::Color color);
    void PreferenceChanged(std::string_view key);
    // Highlights the panel of the stored name, or none when the strip has no panel for it.
    void ShowStoredChoice();
    // Moves the highlight to `index`; -1 shows none.
    void Highlight(int index);

    // The colours the scene gave the panels' images, restored when a panel stops being the choice.
    std::vector<engine::Color> restingColours_;
};

}  // namespace game
