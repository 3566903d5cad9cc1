#include "engine/platform/render/sprite_drawer.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/platform/render/draw_list.h"
#include "engine/platform/render/part_rig.h"
#include "engine/platform/render/picture_finder.h"
#include "engine/platform/render/tint.h"
#include "engine/rendering/animator.h"
#include "engine/rendering/camera.h"
#include "engine/rendering/sprite_renderer.h"

namespace engine::platform {

using Corner = DrawList::Corner;

SpriteDrawer::SpriteDrawer(PictureFinder& pictures, std::vector<Flipbook> flipbooks)
    : pictures_(pictures), flipbooks_(std::move(flipbooks)) {
    partName_.reserve(128);
}

void SpriteDrawer::Draw(World& world, SpriteRenderer& sprite, DrawList& list) {
    const std::string_view name = flipbooks_.PictureOf(world, sprite);
    if (name.empty()) return;
    if (const PartRig* rig = pictures_.Catalog().FindRig(name)) {
        DrawFigure(world, sprite, *rig, name.substr(name.rfind('/') + 1), list);
        return;
    }
    const SpriteFrame* picture = pictures_.Find(name);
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
    const int turns = ((sprite.quarterTurns % 4) + 4) % 4;
    for (int index = 0; index < 4; ++index) {
        float x = local[index][0], y = local[index][1];
        for (int turn = 0; turn < turns; ++turn) {
            const float turnedX = -y;
            y = x;
            x = turnedX;
        }
        const Vector3 screen = camera.WorldToScreenPoint(object.TransformPoint({x, y, 0}));
        corners[index] = {screen.x, screen.y, local[index][2], local[index][3]};
    }
    list.AddQuad(picture->texture, corners, sprite.color);
}

void SpriteDrawer::DrawFigure(World& world, SpriteRenderer& sprite, const PartRig& rig, std::string_view variant,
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
        partName_.append(variant);
        partName_ += '/';
        partName_ += part.name;
        const SpriteFrame* picture = pictures_.Find(partName_);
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

}  // namespace engine::platform
