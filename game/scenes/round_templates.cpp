#include "game/scenes/round_templates.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/rendering/animator.h"
#include "engine/rendering/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/attacks/gun_click.h"
#include "game/attacks/gun_script.h"
#include "game/attacks/missile.h"
#include "game/cards/better_glock_card.h"
#include "game/cards/click_hitbox_card.h"
#include "game/cards/combo_card.h"
#include "game/cards/drunk_card.h"
#include "game/cards/experience_card.h"
#include "game/cards/missile_card.h"
#include "game/cards/more_camera_card.h"
#include "game/cards/slower_sharks_card.h"
#include "game/cards/unlock_pump_card.h"
#include "engine/rendering/particle_system.h"
#include "game/effects/click_particle.h"
#include "game/effects/disable_after_delay.h"
#include "game/effects/shark_killed_particle_system.h"
#include "game/effects/sound_bank.h"
#include "game/menus/select_shark_type.h"
#include "game/scenes/card_text.h"
#include "game/scenes/round_template_data.h"
#include "game/scenes/scene_layout.h"
#include "game/sharks/shark.h"

namespace game {
namespace {

// Returns a reference into the row, valid only as long as the row is. A missing column throws with
// the layout's file name and the column's name, so that the table can be corrected.
const std::string& Column(const SceneLayout& layout, const SceneLayout::Row& row, const std::string& column) {
    if (auto found = row.find(column); found != row.end()) return found->second;
    throw LayoutError(layout.FileName() + ": a row of the card table has no \"" + column + "\"");
}

void Look(engine::SpriteRenderer& renderer, const RoundTemplateData::Sprite& look) {
    renderer.sprite = look.sprite;
    renderer.width = look.size.x;
    renderer.height = look.size.y;
    renderer.quarterTurns = look.quarterTurns;
    renderer.drawOrder = look.drawOrder;
}

engine::Handle<Shark> SharkTemplate(engine::World& world, const std::string& skin, const SoundBank& sounds,
                                    const RoundTemplateData::Shark& look) {
    engine::SceneObject& object = world.CreateTemplate(skin);
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = "shark/" + skin;
    sprite.width = look.size.x;
    sprite.height = look.size.y;
    object.AddComponent<engine::Animator>();
    object.AddComponent<engine::AudioSource>();
    // The body is measured along the picture's length, so that a longer picture keeps its proportions.
    object.AddComponent<engine::BoxCollider>().size = {look.size.x * look.body.x, look.size.x * look.body.y, look.depth};
    auto& shark = object.AddComponent<Shark>();
    shark.sharkBite = sounds.Event(SoundBank::Bite);
    return shark;
}

engine::Handle<Missile> MissileTemplate(engine::World& world, const SoundBank& sounds, const RoundTemplateData& looks) {
    engine::SceneObject& explosionObject = world.CreateTemplate("Explosion");
    Look(explosionObject.AddComponent<engine::SpriteRenderer>(), looks.explosion);
    explosionObject.AddComponent<engine::Animator>();
    explosionObject.AddComponent<DisableAfterDelay>().timeToLive = looks.explosion.timeToLive;
    auto& explosion = explosionObject.AddComponent<PooledBehaviour>();

    engine::SceneObject& object = world.CreateTemplate("Missile");
    Look(object.AddComponent<engine::SpriteRenderer>(), looks.missile);
    auto& collider = object.AddComponent<engine::SphereCollider>();
    collider.isTrigger = true;
    collider.radius = looks.missile.radius;
    auto& missile = object.AddComponent<Missile>();
    missile.explosionSound = sounds.Event(SoundBank::Explosion);
    missile.explosionAnimation = &explosion;
    return missile;
}

engine::Handle<GunScript> GunTemplate(engine::World& world, const SoundBank& sounds, const RoundTemplateData::Sprite& look) {
    engine::SceneObject& object = world.CreateTemplate("Gun");
    Look(object.AddComponent<engine::SpriteRenderer>(), look);
    object.AddComponent<engine::AudioSource>();
    auto& gun = object.AddComponent<GunScript>();
    object.AddComponent<GunClick>().gunshotSFX = sounds.Event(SoundBank::Gunshot);
    return gun;
}

engine::ParticleSystem& Burst(engine::SceneObject& object, const RoundTemplateData::Burst& burst,
                              const RoundTemplateData::Spread& spread) {
    auto& particles = object.AddComponent<engine::ParticleSystem>();
    particles.textureSheetSprites = {burst.sprite};
    particles.burstCount = burst.count;
    particles.startLifetime = {burst.lifetime * spread.lifetime, burst.lifetime};
    particles.startSpeed = {burst.speed * spread.speed, burst.speed};
    particles.startSize = {burst.size * spread.size, burst.size};
    particles.drawOrder = burst.drawOrder;
    particles.shapeRadius = burst.radius;
    if (burst.gravity) particles.gravity = *burst.gravity;
    if (burst.color) particles.startColor = *burst.color;
    return particles;
}

engine::Handle<ClickParticle> TapBurstTemplate(engine::World& world, const RoundTemplateData& looks) {
    engine::SceneObject& object = world.CreateTemplate("Tap Burst");
    Burst(object, looks.tapBurst, looks.burstSpread);
    return engine::Handle<ClickParticle>(&object.AddComponent<ClickParticle>());
}

engine::Handle<SharkKilledParticleSystem> KillBurstTemplate(engine::World& world, const RoundTemplateData& looks) {
    engine::SceneObject& object = world.CreateTemplate("Kill Burst");
    // Its colour is the chosen skin's, set by the burst itself.
    Burst(object, looks.killBurst, looks.burstSpread);
    return engine::Handle<SharkKilledParticleSystem>(&object.AddComponent<SharkKilledParticleSystem>());
}

// A card of one kind, its face from the card layout: the picture fills the top of the card, the
// title its dark band and the description the cream area below, as the card art leaves room for them.
template <class Kind>
engine::Handle<CardOption> CardTemplate(engine::World& world, const SceneLayout& layout, const SceneLayout::Row& row) {
    // CardTemplates has already read this column from the same row, so at() finds it.
    const std::string& kind = row.at("kind");
    const LayoutObjects face = layout.BuildPrototypeTemplate("Card", world, kind);
    // The object is the root of the face built from the prototype, and the card component goes on
    // it, so face and behaviour form one template.
    engine::SceneObject& object = face.Object("Card");
    face.Get<engine::Image>("Card").sprite = "cards/" + kind;
    object.AddComponent<engine::Animator>();
    // The card must exist before its description is made, since the numbers are read from this
    // instance with its initial values.
    auto& card = object.AddComponent<Kind>();
    face.Get<engine::Label>("Title").text = Column(layout, row, "title");
    std::string unknown;
    // Kinds without a branch in CardValue, such as ComboCard or DrunkCard, can only have
    // descriptions without placeholders; a {Name} in one of them ends in the error below.
    const std::optional<std::string> description = DescribeCard(Column(layout, row, "description"), card, unknown);
    if (!description)
        throw LayoutError(layout.FileName() + ": the description of " + kind + " names \"" + unknown +
                          "\", which is not one of the card's numbers");
    face.Get<engine::Label>("Description").text = *description;
    return engine::Handle<CardOption>(&card);
}

using CardMaker = engine::Handle<CardOption> (*)(engine::World&, const SceneLayout&, const SceneLayout::Row&);

// The kinds the game knows, by the name the card table uses.
constexpr std::pair<std::string_view, CardMaker> cardKinds[] = {
    {"UnlockPumpCard", &CardTemplate<UnlockPumpCard>},     {"BetterGlockCard", &CardTemplate<BetterGlockCard>},
    {"ClickHitboxCard", &CardTemplate<ClickHitboxCard>},   {"ComboCard", &CardTemplate<ComboCard>},
    {"DrunkCard", &CardTemplate<DrunkCard>},               {"ExperienceCard", &CardTemplate<ExperienceCard>},
    {"MissileCard", &CardTemplate<MissileCard>},           {"MoreCameraCard", &CardTemplate<MoreCameraCard>},
    {"SlowerSharksCard", &CardTemplate<SlowerSharksCard>},
};

std::vector<engine::Handle<CardOption>> CardTemplates(engine::World& world, const SceneLayout& layout) {
    std::vector<engine::Handle<CardOption>> cards;
    const std::vector<SceneLayout::Row>& table = layout.Table("cards");
    for (const SceneLayout::Row& row : table) {
        const std::string kind = Column(layout, row, "kind");
        const auto* maker = std::find_if(std::begin(cardKinds), std::end(cardKinds),
                                         [&kind](const auto& entry) { return entry.first == kind; });
        if (maker == std::end(cardKinds)) throw LayoutError(layout.FileName() + ": there is no card kind \"" + kind + "\"");
        cards.push_back(maker->second(world, layout, row));
    }
    return cards;
}

}  // namespace

RoundTemplates RoundTemplates::Build(engine::World& world, const SoundBank& sounds, const SceneLayouts& layouts) {
    const RoundTemplateData& looks = layouts.roundTemplates.Get();
    RoundTemplates templates;
    for (const std::string& skin : SelectSharkType::SharkNames()) templates.sharks.push_back(SharkTemplate(world, skin, sounds, looks.shark));
    templates.missile = MissileTemplate(world, sounds, looks);
    templates.gun = GunTemplate(world, sounds, looks.gun);
    templates.tapBurst = TapBurstTemplate(world, looks);
    templates.killBurst = KillBurstTemplate(world, looks);
    templates.cards = CardTemplates(world, layouts.cards.Get());
    return templates;
}

}  // namespace game
