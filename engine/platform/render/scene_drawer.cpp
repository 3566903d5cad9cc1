#include "engine/platform/render/scene_drawer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/world.h"
#include "engine/platform/render/image_drawer.h"
#include "engine/platform/render/particle_drawer.h"
#include "engine/platform/render/tint.h"
#include "engine/rendering/camera.h"
#include "engine/rendering/particle_system.h"
#include "engine/rendering/post_processing_volume.h"
#include "engine/rendering/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/interface_input.h"
#include "engine/ui/label.h"
#include "engine/ui/text_input_field.h"

namespace engine::platform {

namespace {

std::optional<DrawClip> ClipOf(const InterfaceElement& element) {
    if (!element.clip) return std::nullopt;
    return DrawClip{element.clip->x, element.clip->y, element.clip->width, element.clip->height};
}

}  // namespace

// The sprite drawer is handed pictures_, so pictures_ must stay declared before it in the class.
SceneDrawer::SceneDrawer(SpriteCatalog& catalog, InterfaceFonts fonts, const InterfaceMotions* motions,
                         std::vector<Flipbook> flipbooks)
    : pictures_(catalog), text_(fonts), spriteDrawer_(pictures_, std::move(flipbooks)), motions_(motions) {
    fieldItems_.reserve(512);
    fieldText_.reserve(128);
}

void SceneDrawer::Build(World& world, FrameDrawing& frame) {
    pictures_.SetLog(&world.GetLog());
    spriteDrawer_.StartFrame();
    frame.field.Clear();
    frame.interface.Clear();
    frame.aberration = 0;
    frame.screenWidth = world.ScreenWidth();
    frame.screenHeight = world.ScreenHeight();
    Camera* camera = world.MainCamera();
    frame.background = camera ? camera->background : Color::Black();
    if (const auto* volume = world.FindFirst<PostProcessingVolume>(); volume && volume->chromaticAberration.enabled)
        frame.aberration = std::clamp(volume->chromaticAberration.intensity, 0.0f, 1.0f);
    if (camera) DrawField(world, frame.field);
    DrawInterface(world, frame.interface);
}

// Needs a main camera, which Build checks before calling.
void SceneDrawer::DrawField(World& world, DrawList& list) {
    fieldItems_.clear();
    world.FindAll(sprites_);
    // Exactly one of the two pointers in an item is set, and the drawing loop tells the kinds
    // apart by it.
    for (SpriteRenderer* sprite : sprites_) fieldItems_.push_back({sprite->drawOrder, sprite->CreationOrder(), sprite, nullptr});
    world.FindAll(particleSystems_);
    for (ParticleSystem* system : particleSystems_)
        if (system->IsPlaying()) fieldItems_.push_back({system->drawOrder, system->CreationOrder(), nullptr, system});
    // std::sort does not keep equal items in place, so the creation order is what stops
    // overlapping items of equal draw order from swapping between frames.
    std::sort(fieldItems_.begin(), fieldItems_.end(), [](const FieldItem& a, const FieldItem& b) {
        return a.drawOrder != b.drawOrder ? a.drawOrder < b.drawOrder : a.creation < b.creation;
    });
    for (const FieldItem& item : fieldItems_) {
        if (item.sprite) spriteDrawer_.Draw(world, *item.sprite, list);
        else DrawParticles(*world.MainCamera(), *item.particles, pictures_, list);
    }
}

void SceneDrawer::DrawInterface(World& world, DrawList& list) {
    interfaceOrder_.Collect(world, motions_);
    const float screenScale = ScreenScale(world);
    InterfaceInput* input = world.FindFirst<InterfaceInput>();
    const TextInputField* focused = input ? input->FocusedField() : nullptr;
    for (const InterfaceElement& element : interfaceOrder_.Elements()) {
        if (element.opacity <= 0) continue;
        if (element.clip && element.clip->Empty()) continue;
        list.SetClip(ClipOf(element));
        if (element.image && element.image->IsActiveAndEnabled()) DrawImage(element, screenScale * element.scale, list);
        if (element.inputField && element.inputField->IsActiveAndEnabled()) {
            if (element.inputField != textShownByPlatform_)
                DrawFieldText(world, element, *element.inputField, element.inputField == focused, screenScale, list);
        } else if (const Label* label = element.label; label && label->IsActiveAndEnabled()) {
            DrawText(list, label->text, label->fontSize * element.scale, screenScale, element.rect, label->alignment,
                     Faded(label->color, element.opacity), label->outlineWidth * screenScale * element.scale,
                     label->outlineColor, label->rows);
        }
    }
    list.SetClip(std::nullopt);
    if (const std::optional<ScreenRect> ring = input ? input->FocusRing() : std::nullopt) DrawFocusRing(*ring, screenScale, list);
}

void SceneDrawer::DrawFocusRing(ScreenRect around, float screenScale, DrawList& list) {
    const SpriteFrame* white = pictures_.Find("");
    if (!white) return;
    const float u = (white->u0 + white->u1) / 2, v = (white->v0 + white->v1) / 2;
    const auto bar = [&](float x, float y, float width, float height, Color colour) {
        const DrawList::Corner corners[4] = {{x, y, u, v}, {x + width, y, u, v}, {x + width, y + height, u, v}, {x, y + height, u, v}};
        list.AddQuad(white->texture, corners, colour);
    };
    // A bright band inside a dark one, so that the ring shows on pale buttons and on dark water.
    const auto frame = [&](float gap, float thickness, Color colour) {
        const ScreenRect box{around.x - gap - thickness, around.y - gap - thickness, around.width + 2 * (gap + thickness),
                             around.height + 2 * (gap + thickness)};
        bar(box.x, box.y, box.width, thickness, colour);
        bar(box.x, box.y + box.height - thickness, box.width, thickness, colour);
        bar(box.x, box.y + thickness, thickness, box.height - 2 * thickness, colour);
        bar(box.x + box.width - thickness, box.y + thickness, thickness, box.height - 2 * thickness, colour);
    };
    const float unit = std::max(1.0f, screenScale);
    frame(4 * unit, 10 * unit, Color::FromBytes(255, 204, 51));
    frame(14 * unit, 5 * unit, Color::FromBytes(20, 32, 56));
}

void SceneDrawer::DrawFieldText(const World& world, const InterfaceElement& element, const TextInputField& field,
                                bool focused, float screenScale, DrawList& list) {
    const Label* label = element.label && element.label->IsActiveAndEnabled() ? element.label : nullptr;
    const TextFieldLayout layout = LayOutTextField(field, element.rect, screenScale * element.scale);
    const bool empty = field.Text().empty();
    // The caret blinks once a second of world time: shown at 3.2, hidden at 3.7.
    const bool caretOn = focused && std::fmod(world.Time(), 1.0) < 0.6;
    fieldText_.assign(empty ? std::string_view(field.placeholder) : std::string_view(field.Text()));
    Color color = layout.color;
    // An empty field shows its placeholder until it gains the focus; then the text is cleared,
    // leaving just the blinking caret.
    if (empty && !focused) color = layout.placeholderColor;
    else if (empty) fieldText_.clear();
    if (caretOn) fieldText_ += '|';
    const float outline = label ? label->outlineWidth * screenScale * element.scale : 0;
    // The layout was made with the element's scale included, so dividing by the screen scale alone
    // keeps the motion in the size: 60 pixels at screen scale 2 become 30.
    DrawText(list, fieldText_, layout.pixelSize / screenScale, screenScale, layout.inner, layout.alignment,
             Faded(color, element.opacity), outline, label ? label->outlineColor : Color::Black());
}

TextFieldLayout SceneDrawer::LayOutTextField(const TextInputField& field, ScreenRect rect, float screenScale) {
    // The qualifier is needed because the member of the same name hides the free function.
    return platform::LayOutTextField(field, rect, screenScale, text_.Fonts(), pictures_);
}

float SceneDrawer::ScreenScale(const World& world) { return InterfaceScale(world); }

SceneDrawer::FieldText SceneDrawer::FieldTextOf(const InterfaceElement& element, float screenScale) {
    // The rectangle is passed on whole here: 80 pixels high at screen scale 2 gives a text size of
    // 20.
    if (!element.inputField) return {element.rect, element.rect.height / screenScale * 0.5f};
    const TextFieldLayout layout = LayOutTextField(*element.inputField, element.rect, screenScale * element.scale);
    return {layout.inner, layout.pixelSize / screenScale};
}

// The scale passed in must already include the element's own, as DrawInterface does. A picture
// that isn't found draws nothing.
void SceneDrawer::DrawImage(const InterfaceElement& element, float screenScale, DrawList& list) {
    if (const SpriteFrame* picture = pictures_.Find(element.image->sprite))
        platform::DrawImage(element, *picture, screenScale, list);
}

}  // namespace engine::platform
