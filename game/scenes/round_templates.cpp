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
#include "game/scenes/scene_layout.h"
#include "game/sharks/shark.h"

namespace game {
namespace {

const std::string& Column(const SceneLayout& layout, const SceneLayout::Row& row, const std::string& column) {
    if (auto found = row.find(column); found != row.end()) return found->second;
    throw LayoutError(layout.FileName() + ": a row of the card table has no \"" + column + "\"");
}

// A shark is 0.9 world units long at scale 1 (a sixth of the screen's width), its picture twice as
// long as it is tall; by its bite it has grown five times as large.
constexpr float sharkLength = 0.9f;

engine::Handle<Shark> SharkTemplate(engine::World& world, const std::string& skin, const SoundBank& sounds) {
    engine::SceneObject& object = world.CreateTemplate(skin);
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = "shark/" + skin;
    sprite.width = sharkLength;
    sprite.height = sharkLength / 2;
    object.AddComponent<engine::Animator>();
    object.AddComponent<engine::AudioSource>();
    // The body without the fins, so that a tap on the empty corners of the picture misses.
    object.AddComponent<engine::BoxCollider>().size = {sharkLength * 0.85f, sharkLength * 0.32f, 1};
    auto& shark = object.AddComponent<Shark>();
    shark.sharkBite = sounds.Event(SoundBank::Bite);
    return shark;
}

engine::Handle<Missile> MissileTemplate(engine::World& world, const SoundBank& sounds) {
    engine::SceneObject& explosionObject = world.CreateTemplate("Explosion");
    auto& flash = explosionObject.AddComponent<engine::SpriteRenderer>();
    flash.sprite = "fx/explosion_1";
    flash.width = flash.height = 1.2f;
    flash.drawOrder = 50;
    explosionObject.AddComponent<engine::Animator>();
    explosionObject.AddComponent<DisableAfterDelay>().timeToLive = 0.4f;
    auto& explosion = explosionObject.AddComponent<PooledBehaviour>();

    engine::SceneObject& object = world.CreateTemplate("Missile");
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = "fx/missile";
    sprite.width = 0.5f;
    sprite.height = 0.25f;
    // The art's nose points along its +x; a missile flies along its own up axis, nose first.
    sprite.quarterTurns = 1;
    sprite.drawOrder = 40;
    auto& collider = object.AddComponent<engine::SphereCollider>();
    collider.isTrigger = true;
    collider.radius = 0.35f;
    auto& missile = object.AddComponent<Missile>();
    missile.explosionSound = sounds.Event(SoundBank::Explosion);
    missile.explosionAnimation = &explosion;
    return missile;
}

engine::Handle<GunScript> GunTemplate(engine::World& world, const SoundBank& sounds) {
    engine::SceneObject& object = world.CreateTemplate("Gun");
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = "ui/gun";
    sprite.width = 1.6f;
    sprite.height = 1.0f;
    sprite.drawOrder = 60;
    object.AddComponent<engine::AudioSource>();
    auto& gun = object.AddComponent<GunScript>();
    object.AddComponent<GunClick>().gunshotSFX = sounds.Event(SoundBank::Gunshot);
    return gun;
}

engine::ParticleSystem& Burst(engine::SceneObject& object, std::string sprite, int count, float lifetime, float speed,
                              float size) {
    auto& particles = object.AddComponent<engine::ParticleSystem>();
    particles.textureSheetSprites = {std::move(sprite)};
    particles.burstCount = count;
    particles.startLifetime = {lifetime * 0.6f, lifetime};
    particles.startSpeed = {speed * 0.5f, speed};
    particles.startSize = {size * 0.6f, size};
    particles.drawOrder = 80;
    return particles;
}

engine::Handle<ClickParticle> TapBurstTemplate(engine::World& world) {
    engine::SceneObject& object = world.CreateTemplate("Tap Burst");
    engine::ParticleSystem& particles = Burst(object, "fx/tap_burst", 8, 0.35f, 2.5f, 0.18f);
    particles.shapeRadius = 0.1f;
    particles.startColor = engine::Color::FromBytes(255, 246, 222);
    return engine::Handle<ClickParticle>(&object.AddComponent<ClickParticle>());
}

engine::Handle<SharkKilledParticleSystem> KillBurstTemplate(engine::World& world) {
    engine::SceneObject& object = world.CreateTemplate("Kill Burst");
    engine::ParticleSystem& particles = Burst(object, "fx/kill_burst", 18, 0.8f, 4.0f, 0.3f);
    particles.shapeRadius = 0.3f;
    particles.gravity = 3;
    return engine::Handle<SharkKilledParticleSystem>(&object.AddComponent<SharkKilledParticleSystem>());
}

// A card of one kind, its face from the card layout: the picture fills the top of the card, the
// title its dark band and the description the cream area below, as the card art leaves room for them.
template <class Kind>
engine::Handle<CardOption> CardTemplate(engine::World& world, const SceneLayout& layout, const SceneLayout::Row& row) {
    const std::string& kind = row.at("kind");
    const LayoutObjects face = layout.BuildPrototypeTemplate("Card", world, kind);
    engine::SceneObject& object = face.Object("Card");
    face.Get<engine::Image>("Card").sprite = "cards/" + kind;
    object.AddComponent<engine::Animator>();
    auto& card = object.AddComponent<Kind>();
    face.Get<engine::Label>("Title").text = Column(layout, row, "title");
    std::string unknown;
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
    // The hand leaves the pump card out once it has been picked by dropping the first entry.
    if (table.empty() || table.front().at("kind") != "UnlockPumpCard")
        throw LayoutError(layout.FileName() + ": the card table must start with UnlockPumpCard");
    return cards;
}

}  // namespace

RoundTemplates RoundTemplates::Build(engine::World& world, const SoundBank& sounds, const SceneLayout& cards) {
    RoundTemplates templates;
    for (const char* skin : SelectSharkType::SharkNames) templates.sharks.push_back(SharkTemplate(world, skin, sounds));
    templates.missile = MissileTemplate(world, sounds);
    templates.gun = GunTemplate(world, sounds);
    templates.tapBurst = TapBurstTemplate(world);
    templates.killBurst = KillBurstTemplate(world);
    templates.cards = CardTemplates(world, cards);
    return templates;
}

}  // namespace game
