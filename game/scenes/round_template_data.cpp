#include "game/scenes/round_template_data.h"

#include <utility>

#include "game/scenes/data_object.h"

namespace game {
namespace {

void ReadSprite(DataObject& data, RoundTemplateData::Sprite& sprite) {
    sprite.sprite = data.Text("sprite");
    sprite.size = data.Pair("size");
    sprite.drawOrder = data.WholeNumber("drawOrder");
    if (data.Has("quarterTurns")) sprite.quarterTurns = data.WholeNumber("quarterTurns");
}

RoundTemplateData::Sprite SpriteOf(DataObject data) {
    RoundTemplateData::Sprite sprite;
    ReadSprite(data, sprite);
    data.Finish();
    return sprite;
}

RoundTemplateData::Button ButtonOf(DataObject data) {
    RoundTemplateData::Button button;
    ReadSprite(data, button);
    button.box = data.Triple("box");
    data.Finish();
    return button;
}

RoundTemplateData::Burst BurstOf(DataObject data) {
    RoundTemplateData::Burst burst;
    burst.sprite = data.Text("sprite");
    burst.count = data.WholeNumber("count");
    if (burst.count < 1) data.Fail("count", "must be at least 1");
    burst.lifetime = data.Number("lifetime");
    if (!(burst.lifetime > 0)) data.Fail("lifetime", "must be more than 0 seconds");
    burst.speed = data.Number("speed");
    burst.size = data.Number("size");
    burst.radius = data.Number("radius");
    if (data.Has("gravity")) burst.gravity = data.Number("gravity");
    if (data.Has("color")) burst.color = data.Colour("color");
    burst.drawOrder = data.WholeNumber("drawOrder");
    data.Finish();
    return burst;
}

}  // namespace

RoundTemplateData RoundTemplateData::Parse(const std::string& fileName, std::string_view json) {
    DataObject file = DataObject::ParseFile(fileName, json);
    RoundTemplateData data;

    DataObject shark = file.Object("shark");
    data.shark.size = shark.Pair("size");
    data.shark.body = shark.Pair("body");
    data.shark.depth = shark.Number("depth");
    shark.Finish();

    DataObject missile = file.Object("missile");
    ReadSprite(missile, data.missile);
    data.missile.radius = missile.Number("radius");
    missile.Finish();

    DataObject explosion = file.Object("explosion");
    ReadSprite(explosion, data.explosion);
    data.explosion.timeToLive = explosion.Number("timeToLive");
    explosion.Finish();

    data.gun = SpriteOf(file.Object("gun"));

    DataObject spread = file.Object("burstSpread");
    data.burstSpread.lifetime = spread.Number("lifetime");
    data.burstSpread.speed = spread.Number("speed");
    data.burstSpread.size = spread.Number("size");
    for (const auto& [key, fraction] : {std::pair{"lifetime", data.burstSpread.lifetime}, std::pair{"speed", data.burstSpread.speed},
                                        std::pair{"size", data.burstSpread.size}})
        if (!(fraction > 0 && fraction <= 1)) spread.Fail(key, "must be a fraction above 0 and at most 1");
    spread.Finish();
    data.tapBurst = BurstOf(file.Object("tapBurst"));
    data.killBurst = BurstOf(file.Object("killBurst"));

    data.gunButton = ButtonOf(file.Object("gunButton"));
    data.flashButton = ButtonOf(file.Object("flashButton"));
    file.Finish();
    return data;
}

}  // namespace game
