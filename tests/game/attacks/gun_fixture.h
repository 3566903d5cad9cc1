#pragma once

#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/rendering/animator.h"
#include "engine/rendering/camera.h"
#include "engine/ui/label.h"
#include "game/attacks/activate_gun.h"
#include "game/attacks/click_script.h"
#include "game/attacks/gun_click.h"
#include "game/attacks/gun_script.h"
#include "game/attacks/powerup_manager.h"
#include "game/attacks/ui_gun_text.h"
#include "game/cards/better_glock_card.h"
#include "game/effects/audio_test_support.h"
#include "game/shark_field.h"

namespace testing_support {

// A round with the tap attack, the gun offer with its button and label, the gun template and,
// when asked for, a better-gun card in the hand. The round has started.
class GunRound {
public:
    // None makes no card object, Dealt makes one that is inactive, and Picked makes an active one.
    enum class Card { None, Dealt, Picked };

    explicit GunRound(Card card = Card::None) {
        engine::World& world = test.world;
        world.CreateObject("PowerupManager").AddComponent<game::PowerupManager>();
        engine::SceneObject& punchObject = world.CreateObject("ClickScript");
        punchObject.AddComponent<engine::AudioSource>();
        punch = &punchObject.AddComponent<game::ClickScript>();

        engine::SceneObject& offerObject = world.CreateObject("GunText");
        offerObject.AddComponent<engine::Animator>();
        label = &offerObject.AddComponent<engine::Label>();
        offer = &offerObject.AddComponent<game::UIGunText>();

        engine::SceneObject& buttonObject = world.CreateObject("GunButton");
        buttonObject.AddComponent<engine::BoxCollider>().size = {1, 1, 1};
        button = &buttonObject.AddComponent<game::ActivateGun>();
        // The offer and its button refer to each other, so both links are set once both exist.
        button->gunText = offer;
        offer->gunObject = button;
        // Out of play at the start, as no gun has been offered yet.
        buttonObject.SetActive(false);

        engine::SceneObject& gunObject = world.CreateTemplate("Gun");
        gunObject.AddComponent<engine::AudioSource>();
        gunTemplate = &gunObject.AddComponent<game::GunScript>();
        gunObject.AddComponent<game::GunClick>().gunshotSFX = MakeEvent({MakeClip("gunshot", 0.3)});
        offer->gunTemplate = gunTemplate;

        if (card != Card::None) {
            glockCard = &world.CreateObject("BetterGlockCard").AddComponent<game::BetterGlockCard>();
            // Set before the first frame and before StartGame, so the choice is in place when the
            // round begins.
            glockCard->IsActive = card == Card::Picked;
        }
        // One frame before the start and one after it, so a test begins with objects that have
        // already run in a started round.
        test.RunFrames(1);
        field.manager->StartGame();
        test.RunFrames(1);
    }

    game::GameManager& Manager() { return *field.manager; }
    bool GunActive() const { return game::PowerupManager::Instance(test.world)->gunActive; }

    // The gun that the offer hands out now (as its button would).
    game::GunScript& HandOut() {
        // Calls the offer directly instead of tapping the button, so no press is pending that the
        // new gun could take for a shot.
        offer->ActivateGun();
        return *GunInPlay();
    }
    // Gives null when no gun is in play. The template and guns back in the pool are not found.
    game::GunScript* GunInPlay() const {
        const auto guns = test.world.FindAll<game::GunScript>();
        return guns.empty() ? nullptr : guns.front();
    }

    // A tap felt in the next frame, which that frame handles.
    void TapAt(engine::Vector3 worldPoint) {
        test.TapWorld(worldPoint);
        test.RunFrames(1);
    }
    // Well below the sharks of the gun tests, which stand at y 2, so the shot touches nothing.
    void TapEmptyWater() { TapAt({0, -4, 0}); }

    // Must stay declared before test, which is a reference into it and is bound in declaration
    // order.
    SharkField field;
    TestWorld& test = field.test;
    game::ClickScript* punch;
    engine::Label* label;
    game::UIGunText* offer;
    game::ActivateGun* button;
    game::GunScript* gunTemplate;
    // Stays null when the round was built with Card::None.
    game::BetterGlockCard* glockCard = nullptr;
};

}  // namespace testing_support
