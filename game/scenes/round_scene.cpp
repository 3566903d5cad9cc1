#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/rendering/animator.h"
#include "engine/rendering/post_processing_volume.h"
#include "engine/rendering/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_group.h"
#include "game/adverts/ads_manager.h"
#include "game/adverts/ui_revive.h"
#include "game/attacks/activate_gun.h"
#include "game/attacks/camera_flash.h"
#include "game/attacks/click_script.h"
#include "game/attacks/screen_flash_camera.h"
#include "game/attacks/stay_over_slot.h"
#include "game/attacks/ui_camera_text.h"
#include "game/attacks/ui_gun_text.h"
#include "game/cards/card_handler.h"
#include "game/effects/particle_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/pause_screen.h"
#include "game/menus/ui_load_scene.h"
#include "game/progression/ui_hit_spree.h"
#include "game/progression/ui_response_text.h"
#include "game/progression/ui_score_script.h"
#include "game/scenes/round_templates.h"
#include "game/scenes/scene_layout.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_factory.h"
#include "game/sharks/shark_spawner.h"

namespace game {
namespace {

// The placement name of the rewarded advert, for the card panel's and the revive panel's controls.
constexpr const char* rewardedPlacement = "rewardedVideo";

// Built from the inside out: the response text comes before the score, which keeps a pointer to
// it.
void ScoreDisplay(const LayoutObjects& layout) {
    engine::Label& response = layout.Get<engine::Label>("Response Text");
    auto& responseText = response.Object().AddComponent<UIResponseText>();
    responseText.responseText = &response;

    engine::Label& spree = layout.Get<engine::Label>("Hit Spree");
    // The animator is added before UIHitSpree, which is handed its address below.
    auto& animator = spree.Object().AddComponent<engine::Animator>();
    auto& hitSpree = spree.Object().AddComponent<UIHitSpree>();
    hitSpree.spreeText = &spree;
    hitSpree.animator = &animator;

    engine::Label& scoreLabel = layout.Get<engine::Label>("Score");
    auto& score = scoreLabel.Object().AddComponent<UIScoreScript>();
    score.scoreText = &scoreLabel;
    score.responseText = &responseText;
}

// The gun button stands in the play field, where the tap's hit test finds it, over its slot of
// the interface.
ActivateGun& GunButton(engine::World& world, const LayoutObjects& layout, const RoundTemplateData::Button& look) {
    engine::SceneObject& button = world.CreateObject("Gun Button");
    auto& sprite = button.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = look.sprite;
    sprite.width = look.size.x;
    sprite.height = look.size.y;
    sprite.drawOrder = look.drawOrder;
    button.AddComponent<engine::BoxCollider>().size = look.box;
    auto& activate = button.AddComponent<ActivateGun>();
    activate.screenSlot = layout.Object("Gun Slot").GetComponent<engine::RectTransform>();
    auto& follow = button.AddComponent<StayOverSlot>();
    follow.slot = activate.screenSlot;
    follow.depthOffset = ActivateGun::DepthOffset;
    button.SetActive(false);
    return activate;
}

// The offer and the gun button point at each other: the text gets the button and the gun template,
// the button gets the text. This is why the button has to be made first and passed in.
void GunOffer(const LayoutObjects& layout, const RoundTemplates& templates, ActivateGun& activate) {
    engine::SceneObject& offer = layout.Object("Gun Offer");
    offer.AddComponent<engine::Animator>();
    auto& gunText = offer.AddComponent<UIGunText>();
    gunText.gunTemplate = templates.gun;
    gunText.gunObject = &activate;
    activate.gunText = &gunText;
}

// The flash button is made inactive and switched on once its slot is set, since it places itself
// when it is created.
CameraFlash& CameraFlashButton(engine::World& world, const SceneSettings& settings, const LayoutObjects& layout) {
    const RoundTemplateData::Button& look = settings.layouts->roundTemplates.Get().flashButton;
    engine::SceneObject& flashButton = world.CreateObject("Camera Flash");
    flashButton.SetActive(false);
    // The button stands in front of the play plane; its box reaches back into it so that the tap's
    // query in the plane finds it.
    flashButton.AddComponent<engine::BoxCollider>().size = look.box;
    auto& flash = flashButton.AddComponent<CameraFlash>();
    flash.cameraFlashSFX = settings.sounds->Event(SoundBank::CameraFlash);
    flash.screenSlot = layout.Object("Flash Slot").GetComponent<engine::RectTransform>();
    auto& follow = flashButton.AddComponent<StayOverSlot>();
    follow.slot = flash.screenSlot;
    follow.depthOffset = CameraFlash::DepthOffset;
    engine::SceneObject& face = world.CreateObject("Camera Flash Face");
    face.SetParent(&flashButton, engine::KeepWorldPlacement::No);
    auto& sprite = face.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = look.sprite;
    sprite.width = look.size.x;
    sprite.height = look.size.y;
    sprite.drawOrder = look.drawOrder;
    face.SetActive(false);
    flashButton.SetActive(true);
    return flash;
}

// The white panel finds the flash button when it is created, so it comes after it.
void CameraFlashDisplay(const LayoutObjects& layout, CameraFlash& flash) {
    engine::Label& count = layout.Get<engine::Label>("Camera Flash Text");
    count.Object().AddComponent<UICameraText>().cameraFlash = &flash;

    engine::SceneObject& white = layout.Object("Flash Panel");
    // Starts fully transparent, so the white panel does not cover the round as it opens.
    white.AddComponent<engine::PanelGroup>().SetAlpha(0);
    white.AddComponent<ScreenFlashCamera>();
}

void RevivePanel(const LayoutObjects& layout, AdsManager& adverts) {
    auto& revive = layout.Object("Revive").AddComponent<UIRevive>();
    // The visible content is a separate object from the one that carries UIRevive, so the content
    // can be switched off without switching off the component.
    revive.content = &layout.Object("Revive Content");
    revive.timerText = &layout.Get<engine::Label>("Revive Timer");
    engine::Button& watch = layout.Get<engine::Button>("Watch Advert");
    // The button has two subscribers: the panel is told that an advert is being watched, and the
    // advert manager is asked to show it. The panel's is registered first; keep both when changing
    // this button.
    watch.OnClick.Subscribe(revive, &UIRevive::WatchingAd, "UIRevive.WatchingAd");
    watch.OnClick.Subscribe([handle = engine::Handle<AdsManager>(adverts)] {
        if (AdsManager* manager = handle.Get()) manager->ShowAdd(rewardedPlacement);
    });
    revive.declineButton = &layout.Get<engine::Button>("No Thanks");
}

void CardPanel(const LayoutObjects& layout, const RoundTemplates& templates, AdsManager& adverts) {
    engine::SceneObject& panel = layout.Object("Card Panel");
    panel.AddComponent<engine::PanelGroup>();
    panel.AddComponent<engine::Animator>();
    // Asks for the same placement as the revive panel's button, so the placement name alone does
    // not tell which of the two made the request.
    layout.Get<engine::Button>("New Cards").OnClick.Subscribe([handle = engine::Handle<AdsManager>(adverts)] {
        if (AdsManager* manager = handle.Get()) manager->ShowAdd(rewardedPlacement);
    });
    auto& handler = panel.AddComponent<CardHandler>();
    // Copies the list of card handles in the order of the card table; the templates themselves are
    // not copied.
    handler.allCards = templates.cards;
    handler.cardParent = &layout.Object("Cards");
    handler.adPanel = &layout.Object("Advert Panel");
}

// The pause lives on its own object: the screen it shows and the button it hides come and go.
void PauseControls(engine::World& world, const SceneSettings& settings, const LayoutObjects& layout) {
    auto& pause = world.CreateObject("Pause").AddComponent<PauseScreen>();
    pause.screen = &layout.Object("Pause Screen");
    pause.pauseButton = &layout.Get<engine::Button>("Pause Button");
    pause.resumeButton = &layout.Get<engine::Button>("Resume");
    pause.menuButton = &layout.Get<engine::Button>("Pause Menu");
    // Back to the menu as from every other screen: the scene-change sound, then the fade.
    auto& load = pause.menuButton->Object().AddComponent<UILoadScene>();
    load.sceneToLoadIndex = GameManager::MenuScene;
    load.simpleAudioEvent = settings.sounds->Event(SoundBank::SceneChange);
}

}  // namespace

void BuildRoundScene(engine::World& world, const SceneSettings& settings) {
    const SoundBank& sounds = *settings.sounds;
    // Creation order matters: the camera flash places itself by the camera and finds the spawner
    // when it is created, and the buttons stand over slots of the interface.
    scene_parts::MainCamera(world);
    scene_parts::Background(world);
    const RoundTemplates templates = RoundTemplates::Build(world, sounds, *settings.layouts);

    engine::SceneObject& spawnerObject = world.CreateObject("Shark Spawner");
    spawnerObject.AddComponent<SharkSpawner>().templates = templates.sharks;

    engine::SceneObject& tapObject = world.CreateObject("Tap Attack");
    tapObject.AddComponent<engine::AudioSource>();
    auto& tap = tapObject.AddComponent<ClickScript>();
    tap.punchSFX = sounds.Event(SoundBank::Punch);
    tap.missileTemplate = templates.missile;

    world.CreateObject("Post Processing").AddComponent<engine::PostProcessingVolume>();

    auto& particles = world.CreateObject("Particle Manager").AddComponent<ParticleManager>();
    particles.clickParticle = templates.tapBurst;
    particles.sharkKillParticleSystem = templates.killBurst;

    engine::SceneObject& advertObject = world.CreateObject("Ads Manager");
    auto& adverts = advertObject.AddComponent<AdsManager>();
    if (settings.adverts) adverts.gameId = settings.adverts->gameId;

    engine::SceneObject& canvas = scene_parts::Canvas(world);
    const LayoutObjects layout = settings.layouts->round.Get().Build(world, canvas);
    ActivateGun& gunButton = GunButton(world, layout, settings.layouts->roundTemplates.Get().gunButton);
    CameraFlash& flash = CameraFlashButton(world, settings, layout);

    ScoreDisplay(layout);
    GunOffer(layout, templates, gunButton);
    CameraFlashDisplay(layout, flash);
    CardPanel(layout, templates, adverts);
    RevivePanel(layout, adverts);
    PauseControls(world, settings, layout);
    scene_parts::FadePanelOver(layout);
}

}  // namespace game
