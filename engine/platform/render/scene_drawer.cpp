#include "engine/platform/render/scene_drawer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/render/sprite_catalog.h"
#include "engine/rendering/animator.h"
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

using Corner = DrawList::Corner;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color Faded(Color color, float opacity) { return {color.r, color.g, color.b, color.a * opacity}; }

// A well-mixed 64-bit hash, for the particles' draws.
std::uint64_t Mix(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}
float Unit(std::uint64_t& state) {
    state = Mix(state);
    return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
}
float InRange(const ParticleRange& range, float unit) { return range.min + (range.max - range.min) * unit; }

// A rectangle's picture coordinates at a screen point, for cut and fanned pieces of an image.
struct RectMapping {
    ScreenRect rect;
    float u0, v0, u1, v1;
    Corner At(float x, float y) const {
        const float s = rect.width > 0 ? (x - rect.x) / rect.width : 0;
        const float t = rect.height > 0 ? (rect.y + rect.height - y) / rect.height : 0;
        return {x, y, u0 + (u1 - u0) * s, v0 + (v1 - v0) * t};
    }
};

// Adds the part of a picture rectangle that lies inside `clip`.
void AddClippedQuad(DrawList& list, int texture, const RectMapping& piece, const ScreenRect& clip, Color color) {
    const float left = std::max(piece.rect.x, clip.x), right = std::min(piece.rect.x + piece.rect.width, clip.x + clip.width);
    const float bottom = std::max(piece.rect.y, clip.y), top = std::min(piece.rect.y + piece.rect.height, clip.y + clip.height);
    if (right <= left || top <= bottom) return;
    const Corner corners[4] = {piece.At(left, bottom), piece.At(right, bottom), piece.At(right, top), piece.At(left, top)};
    list.AddQuad(texture, corners, color);
}

std::optional<DrawClip> ClipOf(const InterfaceElement& element) {
    if (!element.clip) return std::nullopt;
    return DrawClip{element.clip->x, element.clip->y, element.clip->width, element.clip->height};
}

// The point where a ray from the centre of a half-size box at `angle` leaves it.
void RayToBox(float halfWidth, float halfHeight, float angle, float& x, float& y) {
    const float dx = std::cos(angle), dy = std::sin(angle);
    const float tx = std::abs(dx) > 1e-6f ? halfWidth / std::abs(dx) : 1e30f;
    const float ty = std::abs(dy) > 1e-6f ? halfHeight / std::abs(dy) : 1e30f;
    const float t = std::min(tx, ty);
    x = dx * t;
    y = dy * t;
}

}  // namespace

bool LoadPresentation(const std::string& path, InterfaceMotions& motions, std::vector<Flipbook>& flipbooks,
                      std::string& error) {
    using Json = nlohmann::json;
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    const Json json = Json::parse(in, nullptr, false);
    if (!json.is_object()) {
        error = "not a JSON object: " + path;
        return false;
    }
    try {
        auto pair = [](const Json& entry, const char* key, float& from, float& to) {
            if (!entry.contains(key)) return;
            from = entry.at(key)[0].get<float>();
            to = entry.at(key)[1].get<float>();
        };
        const Json interfaceMotions = json.value("interface", Json::object());
        for (auto entry = interfaceMotions.begin(); entry != interfaceMotions.end(); ++entry) {
            InterfaceMotion motion;
            const Json& values = entry.value();
            motion.seconds = values.value("seconds", 0.0f);
            pair(values, "scale", motion.scaleFrom, motion.scaleTo);
            pair(values, "offset_x", motion.offsetXFrom, motion.offsetXTo);
            pair(values, "offset_y", motion.offsetYFrom, motion.offsetYTo);
            pair(values, "opacity", motion.opacityFrom, motion.opacityTo);
            pair(values, "wave", motion.waveAmplitude, motion.waveHertz);
            motions.Set(entry.key(), motion);
        }
        const Json books = json.value("flipbooks", Json::object());
        for (auto entry = books.begin(); entry != books.end(); ++entry) {
            Flipbook book;
            book.sprite = entry.key();
            book.frames = entry.value().at("frames").get<std::vector<std::string>>();
            book.secondsPerFrame = entry.value().value("seconds_per_frame", 0.06f);
            if (book.frames.empty() || book.secondsPerFrame <= 0) {
                error = path + ": flipbook " + book.sprite + " needs frames and a positive frame time";
                return false;
            }
            flipbooks.push_back(std::move(book));
        }
    } catch (const Json::exception& failure) {
        error = path + ": " + failure.what();
        return false;
    }
    return true;
}

SceneDrawer::SceneDrawer(SpriteCatalog& catalog, InterfaceFonts fonts, const InterfaceMotions* motions,
                         std::vector<Flipbook> flipbooks)
    : catalog_(catalog), fonts_(fonts), motions_(motions), flipbooks_(std::move(flipbooks)) {
    flipbookPlays_.reserve(64);
    fieldItems_.reserve(512);
    lines_.reserve(16);
    partName_.reserve(128);
}

void SceneDrawer::WarnOnce(const std::string& name) {
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
    warned_.push_back(name);
    if (world_) world_->GetLog().Error("no picture named \"" + name + "\" in the art");
}

const SpriteFrame* SceneDrawer::Sprite(std::string_view name) {
    if (name.empty()) return &catalog_.White();
    const SpriteFrame* frame = catalog_.FindSprite(name);
    if (!frame) WarnOnce(std::string(name));
    return frame;
}

std::string_view SceneDrawer::FlipbookPicture(World& world, const SpriteRenderer& sprite) {
    const Flipbook* book = nullptr;
    for (const Flipbook& candidate : flipbooks_)
        if (candidate.sprite == sprite.sprite) book = &candidate;
    if (!book) return sprite.sprite;
    // A play starts when the sprite appears: it was not drawn in the previous frame.
    FlipbookPlay* play = nullptr;
    for (FlipbookPlay& known : flipbookPlays_)
        if (known.sprite == &sprite && known.alive.Get() == &sprite) play = &known;
    if (!play) {
        auto reusable = std::find_if(flipbookPlays_.begin(), flipbookPlays_.end(),
                                     [](const FlipbookPlay& known) { return !known.alive; });
        if (reusable == flipbookPlays_.end()) play = &flipbookPlays_.emplace_back();
        else play = &*reusable;
        *play = {&sprite, Handle<SpriteRenderer>(const_cast<SpriteRenderer*>(&sprite)), world.Time(), 0};
    }
    if (play->lastFrame + 1 != frameCount_) play->start = world.Time();
    play->lastFrame = frameCount_;
    const auto index = static_cast<std::size_t>(std::max(0.0, (world.Time() - play->start) / book->secondsPerFrame));
    return book->frames[std::min(index, book->frames.size() - 1)];
}

void SceneDrawer::Build(World& world, FrameDrawing& frame) {
    world_ = &world;
    ++frameCount_;
    frame.field.Clear();
    frame.interface.Clear();
    frame.aberration = 0;
    frame.screenWidth = world.ScreenWidth();
    frame.screenHeight = world.ScreenHeight();
    Camera* camera = world.MainCamera();
    frame.background = camera ? camera->background : Color::Black();
    if (const auto* volume = world.FindFirst<PostProcessingVolume>(); volume && volume->chromaticAberration.enabled)
        frame.aberration = std::clamp(volume->chromaticAberration.intensity, 0.0f, 1.0f);

    if (camera) {
        fieldItems_.clear();
        world.FindAll(sprites_);
        for (SpriteRenderer* sprite : sprites_)
            fieldItems_.push_back({sprite->drawOrder, sprite->CreationOrder(), sprite, nullptr});
        world.FindAll(particleSystems_);
        for (ParticleSystem* system : particleSystems_)
            if (system->IsPlaying()) fieldItems_.push_back({system->drawOrder, system->CreationOrder(), nullptr, system});
        std::sort(fieldItems_.begin(), fieldItems_.end(), [](const FieldItem& a, const FieldItem& b) {
            return a.drawOrder != b.drawOrder ? a.drawOrder < b.drawOrder : a.creation < b.creation;
        });
        for (const FieldItem& item : fieldItems_) {
            if (item.sprite) DrawSprite(world, *item.sprite, frame.field);
            else DrawParticles(world, *item.particles, frame.field);
        }
    }
    DrawInterface(world, frame.interface);
}

void SceneDrawer::DrawSprite(World& world, SpriteRenderer& sprite, DrawList& list) {
    const std::string_view name = FlipbookPicture(world, sprite);
    if (name.empty()) return;
    if (const PartRig* rig = catalog_.FindRig(name)) {
        DrawRig(world, sprite, *rig, name.substr(name.rfind('/') + 1), list);
        return;
    }
    const SpriteFrame* picture = Sprite(name);
    if (!picture) return;
    const Camera& camera = *world.MainCamera();
    const SceneObject& object = sprite.Object();
    const float halfWidth = sprite.width * 0.5f, halfHeight = sprite.height * 0.5f;
    const float uLeft = sprite.flipX ? picture->u1 : picture->u0, uRight = sprite.flipX ? picture->u0 : picture->u1;
    const float local[4][4] = {{-halfWidth, -halfHeight, uLeft, picture->v1},
                               {halfWidth, -halfHeight, uRight, picture->v1},
                               {halfWidth, halfHeight, uRight, picture->v0},
                               {-halfWidth, halfHeight, uLeft, picture->v0}};
    Corner corners[4];
    for (int index = 0; index < 4; ++index) {
        const Vector3 screen = camera.WorldToScreenPoint(object.TransformPoint({local[index][0], local[index][1], 0}));
        corners[index] = {screen.x, screen.y, local[index][2], local[index][3]};
    }
    list.AddQuad(picture->texture, corners, sprite.color);
}

void SceneDrawer::DrawRig(World& world, SpriteRenderer& sprite, const PartRig& rig, std::string_view skin,
                          DrawList& list) {
    const Camera& camera = *world.MainCamera();
    const SceneObject& object = sprite.Object();
    const Animator* animator = object.GetComponent<Animator>();
    const std::string_view trigger = animator ? std::string_view(animator->LastTrigger()) : std::string_view();
    const double since = animator ? world.Time() - animator->LastTriggerTime() : 0;
    // Each figure swims out of step with the others.
    const double phase = std::fmod(static_cast<double>(sprite.CreationOrder()) * 0.618034, 1.0) * 3.0;
    PartRig::Pose pose;
    Color tint;
    rig.Evaluate(trigger, since, world.Time(), phase, pose, tint);
    const Color color = Multiply(sprite.color, tint);
    const float toLocalX = sprite.width / rig.CanvasWidth(), toLocalY = sprite.height / rig.CanvasHeight();
    const float mirror = sprite.flipX ? -1.0f : 1.0f;
    const auto& parts = rig.Parts();
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (!pose[index].visible) continue;
        const PartRig::Part& part = parts[index];
        partName_.assign(rig.Name());
        partName_ += '/';
        partName_.append(skin);
        partName_ += '/';
        partName_ += part.name;
        const SpriteFrame* picture = Sprite(partName_);
        if (!picture) continue;
        const float box[4][4] = {{part.x, part.y + part.height, picture->u0, picture->v1},
                                 {part.x + part.width, part.y + part.height, picture->u1, picture->v1},
                                 {part.x + part.width, part.y, picture->u1, picture->v0},
                                 {part.x, part.y, picture->u0, picture->v0}};
        Corner corners[4];
        for (int corner = 0; corner < 4; ++corner) {
            float canvasX = 0, canvasY = 0;
            pose[index].placement.Apply(box[corner][0], box[corner][1], canvasX, canvasY);
            const Vector3 localPoint{(canvasX * toLocalX - sprite.width * 0.5f) * mirror,
                                     sprite.height * 0.5f - canvasY * toLocalY, 0};
            const Vector3 screen = camera.WorldToScreenPoint(object.TransformPoint(localPoint));
            corners[corner] = {screen.x, screen.y, box[corner][2], box[corner][3]};
        }
        list.AddQuad(picture->texture, corners, color);
    }
}

void SceneDrawer::DrawParticles(World& world, ParticleSystem& system, DrawList& list) {
    const Camera& camera = *world.MainCamera();
    const SceneObject& object = system.Object();
    const Vector3 origin = object.Position();
    const Quaternion rotation = object.Rotation();
    const float age = static_cast<float>(system.SecondsSincePlay());
    const float pixelsPerUnit = static_cast<float>(camera.PixelHeight()) / (2 * camera.orthographicSize);
    const auto& sheet = system.textureSheetSprites;
    const std::uint64_t seed = Mix(system.CreationOrder() * 0x100000001B3ull + static_cast<std::uint64_t>(system.PlayCount()));
    for (int index = 0; index < system.burstCount; ++index) {
        std::uint64_t state = seed ^ Mix(static_cast<std::uint64_t>(index) + 1);
        const float lifetime = InRange(system.startLifetime, Unit(state));
        const float speed = InRange(system.startSpeed, Unit(state));
        const float size = InRange(system.startSize, Unit(state));
        const float angle = Unit(state) * 2 * std::numbers::pi_v<float>;
        const float radius = system.shapeRadius * std::sqrt(Unit(state));
        const float spin = (Unit(state) - 0.5f) * 6.0f;
        const float spinStart = Unit(state) * 2 * std::numbers::pi_v<float>;
        const std::uint64_t pick = Mix(state);
        if (lifetime <= 0 || age >= lifetime) continue;
        const float life = age / lifetime;
        const Vector3 direction = rotation * Vector3{std::cos(angle), std::sin(angle), 0};
        const Vector3 position = origin + direction * (radius + speed * age) +
                                 Vector3{0, -0.5f * system.gravity * age * age, 0};
        const Vector3 centre = camera.WorldToScreenPoint(position);
        // Full size at birth, shrinking a little, fading out over the second half of the life.
        const float half = 0.5f * size * (1 - 0.35f * life) * pixelsPerUnit;
        const float opacity = std::min(1.0f, 2 * (1 - life));
        const SpriteFrame* picture =
            sheet.empty() ? &catalog_.Disc() : Sprite(sheet[static_cast<std::size_t>(pick % sheet.size())]);
        if (!picture) continue;
        const float aspect = picture->designHeight / std::max(picture->designWidth, 1e-3f);
        const float halfX = aspect > 1 ? half / aspect : half, halfY = aspect > 1 ? half : half * aspect;
        const float turn = spinStart + spin * age, cosine = std::cos(turn), sine = std::sin(turn);
        const float local[4][4] = {{-halfX, -halfY, picture->u0, picture->v1},
                                   {halfX, -halfY, picture->u1, picture->v1},
                                   {halfX, halfY, picture->u1, picture->v0},
                                   {-halfX, halfY, picture->u0, picture->v0}};
        Corner corners[4];
        for (int corner = 0; corner < 4; ++corner) {
            const float x = local[corner][0], y = local[corner][1];
            corners[corner] = {centre.x + x * cosine - y * sine, centre.y + x * sine + y * cosine, local[corner][2],
                               local[corner][3]};
        }
        list.AddQuad(picture->texture, corners, Faded(system.startColor, opacity));
    }
}

void SceneDrawer::DrawInterface(World& world, DrawList& list) {
    interfaceOrder_.Collect(world, motions_);
    const float screenScale = ScreenScale(world);
    const InterfaceInput* input = world.FindFirst<InterfaceInput>();
    const TextInputField* focused = input ? input->FocusedField() : nullptr;
    for (const InterfaceElement& element : interfaceOrder_.Elements()) {
        if (element.opacity <= 0) continue;
        if (element.clip && element.clip->Empty()) continue;
        list.SetClip(ClipOf(element));
        if (element.image && element.image->IsActiveAndEnabled()) DrawImage(element, screenScale * element.scale, list);
        const Label* label = element.label && element.label->IsActiveAndEnabled() ? element.label : nullptr;
        if (element.inputField && element.inputField->IsActiveAndEnabled()) {
            const TextInputField& field = *element.inputField;
            if (&field == textShownByPlatform_) continue;
            const TextFieldLayout layout = LayOutTextField(field, element.rect, screenScale * element.scale);
            const bool empty = field.Text().empty();
            const bool caretOn = &field == focused && std::fmod(world.Time(), 1.0) < 0.6;
            partName_.assign(empty ? std::string_view(field.placeholder) : std::string_view(field.Text()));
            Color color = layout.color;
            if (empty && &field != focused) color = layout.placeholderColor;
            else if (empty) partName_.clear();
            if (caretOn) partName_ += '|';
            const float outline = label ? label->outlineWidth * screenScale * element.scale : 0;
            DrawText(list, partName_, layout.pixelSize / screenScale, screenScale, layout.inner, layout.alignment,
                     Faded(color, element.opacity), outline, label ? label->outlineColor : Color::Black());
        } else if (label) {
            DrawText(list, label->text, label->fontSize * element.scale, screenScale, element.rect, label->alignment,
                     Faded(label->color, element.opacity), label->outlineWidth * screenScale * element.scale,
                     label->outlineColor);
        }
    }
    list.SetClip(std::nullopt);
}

TextFieldLayout SceneDrawer::LayOutTextField(const TextInputField& field, ScreenRect rect, float screenScale) {
    const SceneObject& object = field.Object();
    const Label* label = object.GetComponent<Label>();
    if (label && !label->IsEnabled()) label = nullptr;
    const Image* frame = object.GetComponent<Image>();
    const SpriteFrame* picture = frame && frame->IsEnabled() && !frame->sprite.empty() ? Sprite(frame->sprite) : nullptr;
    TextFieldLayout layout;
    // The text keeps clear of the frame's rim: inside its slice borders, which the nine-slice
    // drawing keeps at their size (shrunk only when the field is narrower than both).
    float inset = 16;
    if (picture && picture->IsSliced()) inset = std::max(picture->borderLeft, picture->borderRight);
    layout.inset = std::min(inset * screenScale, rect.width * 0.25f);
    layout.inner = {rect.x + layout.inset, rect.y, std::max(0.0f, rect.width - 2 * layout.inset), rect.height};
    layout.referenceSize = label ? label->fontSize : rect.height / screenScale * 0.5f;
    layout.pixelSize = layout.referenceSize * screenScale;
    layout.color = label ? label->color : Color::FromBytes(40, 40, 60);
    // Lighter than the text, so that it reads as a hint, yet still legible (4.5:1 on the cream).
    layout.placeholderColor = layout.color;
    layout.placeholderColor.a *= TextFieldLayout::placeholderStrength;
    layout.alignment = label ? label->alignment : TextAlignment::Left;
    layout.face = layout.referenceSize < fonts_.smallBelow && fonts_.small ? fonts_.small : fonts_.display;
    return layout;
}

float SceneDrawer::ScreenScale(const World& world) { return InterfaceScale(world); }

SceneDrawer::FieldText SceneDrawer::FieldTextOf(const InterfaceElement& element, float screenScale) {
    if (!element.inputField) return {element.rect, element.rect.height / screenScale * 0.5f};
    const TextFieldLayout layout = LayOutTextField(*element.inputField, element.rect, screenScale * element.scale);
    return {layout.inner, layout.pixelSize / screenScale};
}

void SceneDrawer::DrawImage(const InterfaceElement& element, float screenScale, DrawList& list) {
    const Image& image = *element.image;
    const SpriteFrame* picture = Sprite(image.sprite);
    if (!picture) return;
    const Color color = Faded(image.color, element.opacity);
    const ScreenRect& rect = element.rect;
    const float fill = image.FillAmount();
    if (fill <= 0 || rect.width <= 0 || rect.height <= 0) return;
    if (image.fillMethod == FillMethod::Radial && fill < 1) {
        // Clockwise from twelve o'clock, as a timer runs.
        const RectMapping mapping{rect, picture->u0, picture->v0, picture->u1, picture->v1};
        const float halfWidth = rect.width * 0.5f, halfHeight = rect.height * 0.5f;
        const float centreX = rect.x + halfWidth, centreY = rect.y + halfHeight;
        const float corner = std::atan2(halfHeight, halfWidth), pi = std::numbers::pi_v<float>;
        const float sweep = fill * 2 * pi;
        const float stops[] = {0, pi / 2 - corner, pi / 2 + corner, 3 * pi / 2 - corner, 3 * pi / 2 + corner, 2 * pi};
        const Corner centre = mapping.At(centreX, centreY);
        float previousX = 0, previousY = 0;
        RayToBox(halfWidth, halfHeight, pi / 2, previousX, previousY);
        for (std::size_t stop = 1; stop < std::size(stops); ++stop) {
            const float along = std::min(stops[stop], sweep);
            float x = 0, y = 0;
            RayToBox(halfWidth, halfHeight, pi / 2 - along, x, y);
            list.AddTriangle(picture->texture, centre, mapping.At(centreX + previousX, centreY + previousY),
                             mapping.At(centreX + x, centreY + y), color);
            previousX = x;
            previousY = y;
            if (stops[stop] >= sweep) break;
        }
        return;
    }
    ScreenRect clip = rect;
    if (fill < 1 && image.fillMethod == FillMethod::Horizontal) clip.width *= fill;
    if (fill < 1 && image.fillMethod == FillMethod::Vertical) clip.height *= fill;
    if (!picture->IsSliced()) {
        // A picture turned about its vertical axis shows its mirror image (a shark swimming the
        // other way). Sliced frames and radial fills are symmetric in use and are not mirrored.
        const float left = element.mirrored ? picture->u1 : picture->u0;
        const float right = element.mirrored ? picture->u0 : picture->u1;
        AddClippedQuad(list, picture->texture, {rect, left, picture->v0, right, picture->v1}, clip, color);
        return;
    }
    // Nine slices: the corners keep their size, the edges and the middle stretch. Borders shrink
    // together when the rectangle is smaller than they are.
    float left = picture->borderLeft * screenScale, right = picture->borderRight * screenScale;
    float bottom = picture->borderBottom * screenScale, top = picture->borderTop * screenScale;
    const float shrinkX = std::min(1.0f, rect.width / std::max(left + right, 1e-3f));
    const float shrinkY = std::min(1.0f, rect.height / std::max(bottom + top, 1e-3f));
    left *= shrinkX, right *= shrinkX, bottom *= shrinkY, top *= shrinkY;
    const float us[4] = {picture->u0, picture->u0 + (picture->u1 - picture->u0) * picture->borderLeft / picture->designWidth,
                         picture->u1 - (picture->u1 - picture->u0) * picture->borderRight / picture->designWidth, picture->u1};
    const float vs[4] = {picture->v1, picture->v1 - (picture->v1 - picture->v0) * picture->borderBottom / picture->designHeight,
                         picture->v0 + (picture->v1 - picture->v0) * picture->borderTop / picture->designHeight, picture->v0};
    const float xs[4] = {rect.x, rect.x + left, rect.x + rect.width - right, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + bottom, rect.y + rect.height - top, rect.y + rect.height};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const ScreenRect piece{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            AddClippedQuad(list, picture->texture, {piece, us[column], vs[row + 1], us[column + 1], vs[row]}, clip, color);
        }
    }
}

void SceneDrawer::DrawText(DrawList& list, std::string_view text, float referenceSize, float screenScale,
                           ScreenRect rect, TextAlignment alignment, Color color, float outlinePixels, Color outlineColor) {
    if (color.a <= 0) return;
    TextLayout layout;
    if (!LayOutText(fonts_, text, referenceSize, screenScale, rect, alignment, lines_, layout)) return;
    const FontFace::Bake& bake = *layout.bake;
    if (bake.texture < 0) return;
    const float scale = layout.scale;
    auto drawGlyphs = [&](float offsetX, float offsetY, Color tint) {
        for (const TextLine& line : lines_) {
            float pen = line.pen + offsetX;
            const float baseline = line.baseline + offsetY;
            for (std::size_t index = line.begin; index < line.end;) {
                const Glyph& glyph = FontFace::GlyphOf(bake, NextCodepoint(text, index));
                if (glyph.x1 > glyph.x0) {
                    const float x0 = pen + glyph.x0 * scale, x1 = pen + glyph.x1 * scale;
                    const float y0 = baseline + glyph.y0 * scale, y1 = baseline + glyph.y1 * scale;
                    const Corner corners[4] = {{x0, y0, glyph.u0, glyph.v1}, {x1, y0, glyph.u1, glyph.v1},
                                               {x1, y1, glyph.u1, glyph.v0}, {x0, y1, glyph.u0, glyph.v0}};
                    list.AddQuad(bake.texture, corners, tint);
                }
                pen += glyph.advance * scale;
            }
        }
    };
    // The outline is the glyphs stamped in its colour around a ring, all of them before any
    // glyph, so that no letter's rim covers its neighbour. Eight stamps close a thin rim; a wide
    // one takes sixteen and a second ring at half the width, or its corners would show gaps.
    if (outlinePixels > 0.25f && outlineColor.a > 0) {
        const Color rim{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * color.a};
        const int stamps = outlinePixels > 2 ? 16 : 8;
        for (int stamp = 0; stamp < stamps; ++stamp) {
            const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(stamp) / static_cast<float>(stamps);
            drawGlyphs(std::cos(angle) * outlinePixels, std::sin(angle) * outlinePixels, rim);
        }
        if (outlinePixels > 4) {
            for (int stamp = 0; stamp < 8; ++stamp) {
                const float angle = 2 * std::numbers::pi_v<float> * (static_cast<float>(stamp) + 0.5f) / 8;
                drawGlyphs(std::cos(angle) * outlinePixels * 0.5f, std::sin(angle) * outlinePixels * 0.5f, rim);
            }
        }
    }
    drawGlyphs(0, 0, color);
}

}  // namespace engine::platform
