// The play field's two buttons, the gun offer and the camera flash, at every screen shape and at
// every reach a tap can have: no press may reach both.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/rendering/camera.h"
#include "game/attacks/activate_gun.h"
#include "game/attacks/camera_flash.h"
#include "game/attacks/i_clickable.h"
#include "game/cards/click_hitbox_card.h"
#include "game/scripted/scripted_player.h"

namespace {

struct Phone {
    std::string name;
    int width, height;
};

// Device pixels, portrait: 16:9, 19.5:9, 20:9 and a tablet.
const Phone phones[] = {
    {"16:9", 720, 1280},
    {"19.5:9", 1170, 2532},
    {"20:9", 1080, 2400},
    {"tablet", 1640, 2360},
};

TEST(WorldButtons, NoTapReachesBothTheGunAndTheFlashAtAnyShapeOrReach) {
    // The tap's reach in world units: the plain punch, and Big Fists' larger one.
    const float reaches[] = {0.1f, 0.1f * game::ClickHitboxCard{}.ClickRadiusMultiplier};
    for (const Phone& phone : phones) {
        scripted::ScriptedPlayer player(3, phone.width, phone.height);
        ASSERT_TRUE(player.StartRound()) << phone.name;
        ASSERT_TRUE(player.PunchSharks(20)) << phone.name << ": no spree of 20";
        ASSERT_TRUE(player.PlayUntil([&] { return player.PlaceOf("Gun Button").has_value(); }, 3)) << phone.name << ": no gun offer";
        engine::World& world = player.World();
        const engine::Camera& camera = *world.MainCamera();
        const engine::Vector3 gun = world.FindFirst<game::ActivateGun>()->Object().Position();
        const engine::Vector3 flash = world.FindFirst<game::CameraFlash>()->Object().Position();
        std::vector<engine::Collider*> found;
        // Taps all along the line from one button's middle to the other's, in the play plane.
        for (const float reach : reaches) {
            int both = 0, gunOnly = 0, flashOnly = 0;
            for (int step = 0; step <= 100; ++step) {
                const float along = static_cast<float>(step) / 100;
                const engine::Vector3 screen = camera.WorldToScreenPoint(gun + (flash - gun) * along);
                const engine::Vector3 point = camera.ScreenToWorldPoint({screen.x, screen.y, 10});
                world.Physics().OverlapSphere(point, reach, found);
                bool reachesGun = false, reachesFlash = false;
                for (engine::Collider* collider : found) {
                    auto* clickable = collider->Object().GetComponent<game::IClickable>();
                    if (!game::PressReaches(*collider, clickable, point)) continue;
                    reachesGun = reachesGun || collider->Object().GetComponent<game::ActivateGun>();
                    reachesFlash = reachesFlash || collider->Object().GetComponent<game::CameraFlash>();
                }
                both += reachesGun && reachesFlash;
                gunOnly += reachesGun && !reachesFlash;
                flashOnly += reachesFlash && !reachesGun;
            }
            EXPECT_EQ(both, 0) << phone.name << ", reach " << reach << ": taps that take the gun and fire a flash";
            EXPECT_GT(gunOnly, 10) << phone.name << ", reach " << reach;
            EXPECT_GT(flashOnly, 10) << phone.name << ", reach " << reach;
        }
    }
}

}  // namespace
