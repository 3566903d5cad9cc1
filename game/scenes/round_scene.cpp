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
#include "game/attacks/ui_camera_text.h"
#include "game/attacks/ui_gun_text.h"
#include "game/cards/card_handler.h"
#include "game/effects/particle_manager.h"
#include "game/progression/ui_hit_spree.h"
#include "game/progression/ui_response_text.h"
#include "game/progression/ui_score_script.h"
#include "game/scenes/round_templates.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_factory.h"
#include "game/sharks/shark_spawner.h"

namespace game {
namespace {

// The placement name of the rewarded advert, for the card panel's and the revive panel's controls.
constexpr const char* rewardedPlacement = "rewardedVideo";

void ScoreDisplay(engine::World& world, engine::SceneObject& canvas) {
    engine::Label& response = scene_ui::Text(world, &canvas, "Response Text", scene_ui::At(0.5f, 0.5f, 0, 420, 900, 200),
                                             "", 80, scene_ui::Sun);
    auto& responseText = response.Object().AddComponent<UIResponseText>();
    responseText.responseText = &response;

    engine::Label& spree = scene_ui::Text(world, &canvas, "Hit Spree", scene_ui::At(0, 1, 150, -230, 260, 110), "0x", 90,
                                          scene_ui::Sun);
    auto& animator = spree.Object().AddComponent<engine::Animator>();
    auto& hitSpree = spree.Object().AddComponent<UIHitSpree>();
    hitSpree.spreeText = &spree;
    hitSpree.animator = &animator;

    engine::Label& scoreLabel = scene_ui::Text(world, &canvas, "Score", scene_ui::At(0.5f, 1, 0, -120, 700, 150), "0", 120);
    auto& score = scoreLabel.Object().AddComponent<UIScoreScript>();
    score.scoreText = &scoreLabel;
    score.responseText = &responseText;
}

ActivateGun& GunButton(engine::World& world) {
    engine::SceneObject& button = world.CreateObject("Gun Button");
    auto& sprite = button.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = "ui/button_gun";
    sprite.width = sprite.height = 1.2f;
    sprite.drawOrder = 100;
    button.AddComponent<engine::BoxCollider>().size = {1.2f, 1.2f, 1};
    auto& activate = button.AddComponent<ActivateGun>();
    button.SetActive(false);
    return activate;
}

void GunOffer(engine::World& world, engine::SceneObject& canvas, const RoundTemplates& templates, ActivateGun& activate) {
    engine::SceneObject& offer = scene_ui::Rect(world, &canvas, "Gun Offer", scene_ui::At(0.8f, 0, 0, 330, 420, 160));
    offer.AddComponent<engine::Animator>();
    scene_ui::Text(world, &offer, "Gun Text", scene_ui::FullScreen(), "", 56, scene_ui::Coral);
    auto& gunText = offer.AddComponent<UIGunText>();
    gunText.gunTemplate = templates.gun;
    gunText.gunObject = &activate;
    activate.gunText = &gunText;
}

CameraFlash& CameraFlashButton(engine::World& world, const SceneSettings& settings) {
    engine::SceneObject& flashButton = world.CreateObject("Camera Flash");
    // The button stands in front of the play plane; its box reaches back into it so that the tap's
    // query in the plane finds it.
    flashButton.AddComponent<engine::BoxCollider>().size = {1.1f, 1.1f, 2.4f};
    auto& flash = flashButton.AddComponent<CameraFlash>();
    flash.cameraFlashSFX = settings.sounds->Event(SoundBank::CameraFlash);
    engine::SceneObject& face = world.CreateObject("Camera Flash Face");
    face.SetParent(&flashButton, engine::KeepWorldPlacement::No);
    auto& sprite = face.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = "ui/button_flash";
    sprite.width = sprite.height = 1.1f;
    sprite.drawOrder = 100;
    face.SetActive(false);
    return flash;
}

// The white panel finds the flash button when it is created, so it comes after it.
void CameraFlashDisplay(engine::World& world, engine::SceneObject& canvas, CameraFlash& flash) {
    engine::Label& count = scene_ui::Text(world, &canvas, "Camera Flash Text", scene_ui::At(0.9f, 0, -20, 130, 300, 110),
                                          std::string(UICameraText::Heading) + "3", 36);
    count.Object().AddComponent<UICameraText>().cameraFlash = &flash;

    engine::Image& white = scene_ui::Picture(world, &canvas, "Flash Panel", scene_ui::FullScreen(), "", engine::Color::White());
    white.Object().AddComponent<engine::PanelGroup>().SetAlpha(0);
    white.Object().AddComponent<ScreenFlashCamera>();
}

void RevivePanel(engine::World& world, engine::SceneObject& canvas, AdsManager& adverts) {
    engine::SceneObject& panel = scene_ui::Rect(world, &canvas, "Revive", scene_ui::FullScreen());
    auto& revive = panel.AddComponent<UIRevive>();
    engine::Image& content = scene_ui::Picture(world, &panel, "Revive Content", scene_ui::At(0.5f, 0.5f, 0, 0, 900, 1100),
                                               "ui/panel");
    revive.content = &content.Object();
    scene_ui::Picture(world, &content.Object(), "Revive Icon", scene_ui::At(0.5f, 1, 0, -260, 320, 320), "ui/revive");
    scene_ui::Text(world, &content.Object(), "Revive Title", scene_ui::At(0.5f, 1, 0, -500, 800, 120), "Revive?", 100,
                   scene_ui::Ink);
    revive.timerText = &scene_ui::Text(world, &content.Object(), "Revive Timer", scene_ui::At(0.5f, 0.5f, 0, -80, 300, 160),
                                       "6", 140, scene_ui::Coral);
    engine::Button& watch = scene_ui::PressButton(world, &content.Object(), "Watch Advert",
                                                  scene_ui::At(0.5f, 0, 0, 330, 640, 170), "ui/button", "Watch advert");
    watch.OnClick.Subscribe(revive, &UIRevive::WatchingAd, "UIRevive.WatchingAd");
    watch.OnClick.Subscribe([handle = engine::Handle<AdsManager>(adverts)] {
        if (AdsManager* manager = handle.Get()) manager->ShowAdd(rewardedPlacement);
    });
    engine::Button& decline = scene_ui::PressButton(world, &content.Object(), "No Thanks",
                                                    scene_ui::At(0.5f, 0, 0, 130, 480, 130), "ui/button", "No thanks", 52);
    revive.declineButton = &decline;
    content.Object().SetActive(false);
}

void CardPanel(engine::World& world, engine::SceneObject& canvas, const RoundTemplates& templates, AdsManager& adverts) {
    engine::SceneObject& panel = scene_ui::Rect(world, &canvas, "Card Panel", scene_ui::FullScreen());
    panel.AddComponent<engine::PanelGroup>();
    panel.AddComponent<engine::Animator>();
    scene_ui::Text(world, &panel, "Pick A Card", scene_ui::At(0.5f, 1, 0, -420, 900, 140), "Pick a card!", 110);
    engine::SceneObject& cards = scene_ui::Rect(world, &panel, "Cards", scene_ui::At(0.5f, 0.5f, 0, 60, 1000, 440));
    auto& grid = cards.AddComponent<engine::GridLayout>();
    grid.cellSize = {300, 420};
    grid.spacing = {30, 0};
    grid.columns = 3;

    engine::SceneObject& advertPanel = scene_ui::Rect(world, &panel, "Advert Panel", scene_ui::At(0.5f, 0, 0, 360, 900, 200));
    engine::Button& redeal = scene_ui::PressButton(world, &advertPanel, "New Cards", scene_ui::FullScreen(), "ui/button",
                                                   "New cards? Watch an advert", 48);
    redeal.OnClick.Subscribe([handle = engine::Handle<AdsManager>(adverts)] {
        if (AdsManager* manager = handle.Get()) manager->ShowAdd(rewardedPlacement);
    });
    advertPanel.SetActive(false);

    auto& handler = panel.AddComponent<CardHandler>();
    handler.allCards = templates.cards;
    handler.cardParent = &cards;
    handler.adPanel = &advertPanel;
}

}  // namespace

void BuildRoundScene(engine::World& world, const SceneSettings& settings) {
    const SoundBank& sounds = *settings.sounds;
    // Creation order matters: the camera flash places itself by the camera and finds the spawner
    // when it is created.
    scene_parts::MainCamera(world);
    scene_parts::Background(world);
    const RoundTemplates templates = RoundTemplates::Build(world, sounds);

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

    ActivateGun& gunButton = GunButton(world);
    CameraFlash& flash = CameraFlashButton(world, settings);

    engine::SceneObject& canvas = scene_parts::Canvas(world);
    ScoreDisplay(world, canvas);
    GunOffer(world, canvas, templates, gunButton);
    CameraFlashDisplay(world, canvas, flash);
    CardPanel(world, canvas, templates, adverts);
    RevivePanel(world, canvas, adverts);
    scene_parts::FadePanelOver(world, canvas);
}

}  // namespace game
