#include "game/scenes/round_templates.h"

#include <array>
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
#include "game/scenes/ui_factory.h"
#include "game/sharks/shark.h"

namespace game {
namespace {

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

struct CardText {
    const char* kind;
    const char* title;
    const char* description;
};

// The picture fills the top of the card, the title its dark band and the description the cream
// area below, as the card art leaves room for them.
template <class Kind>
engine::Handle<CardOption> CardTemplate(engine::World& world, const CardText& text) {
    engine::SceneObject& object = world.CreateTemplate(text.kind);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {300, 420};
    object.AddComponent<engine::Image>().sprite = std::string("cards/") + text.kind;
    object.AddComponent<engine::Animator>();
    auto& card = object.AddComponent<Kind>();
    scene_ui::Text(world, &object, "Title", scene_ui::At(0.5f, 1, 0, -270, 270, 44), text.title, 36);
    scene_ui::Text(world, &object, "Description", scene_ui::At(0.5f, 1, 0, -348, 260, 96), text.description, 26,
                   scene_ui::Ink);
    engine::SceneObject& press = scene_ui::Rect(world, &object, "Press", scene_ui::FullScreen());
    press.AddComponent<engine::Button>();
    return engine::Handle<CardOption>(&card);
}

}  // namespace

RoundTemplates RoundTemplates::Build(engine::World& world, const SoundBank& sounds) {
    RoundTemplates templates;
    for (const char* skin : SelectSharkType::SharkNames) templates.sharks.push_back(SharkTemplate(world, skin, sounds));
    templates.missile = MissileTemplate(world, sounds);
    templates.gun = GunTemplate(world, sounds);
    templates.tapBurst = TapBurstTemplate(world);
    templates.killBurst = KillBurstTemplate(world);
    templates.cards = {
        CardTemplate<UnlockPumpCard>(world, {"UnlockPumpCard", "Pumpkin Time", "Unlocks the Pump Shark skin"}),
        CardTemplate<BetterGlockCard>(world, {"BetterGlockCard", "Better Gun", "+5 shots per gun, bigger gun sprees"}),
        CardTemplate<ClickHitboxCard>(world, {"ClickHitboxCard", "Big Fists", "Your punches reach twice as far"}),
        CardTemplate<ComboCard>(world, {"ComboCard", "Combo", "Quick kills in a row add to your spree"}),
        CardTemplate<DrunkCard>(world, {"DrunkCard", "Seasick", "Everything wobbles. Good luck!"}),
        CardTemplate<ExperienceCard>(world, {"ExperienceCard", "Double XP", "Twice the experience this round"}),
        CardTemplate<MissileCard>(world, {"MissileCard", "Missiles", "Hits may launch homing missiles"}),
        CardTemplate<MoreCameraCard>(world, {"MoreCameraCard", "More Flashes", "+3 camera flashes"}),
        CardTemplate<SlowerSharksCard>(world, {"SlowerSharksCard", "Slow Sharks", "Sharks swim 30% slower"}),
    };
    return templates;
}

}  // namespace game
