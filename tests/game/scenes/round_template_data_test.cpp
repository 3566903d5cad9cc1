#include "game/scenes/round_template_data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/rendering/particle_system.h"
#include "engine/rendering/sprite_renderer.h"
#include "game/attacks/missile.h"
#include "game/effects/click_particle.h"
#include "game/effects/sound_bank.h"
#include "game/scenes/round_templates.h"
#include "game/scenes/scene_layout.h"
#include "game/sharks/shark.h"
#include "support/test_world.h"

namespace {

using game::LayoutError;
using game::RoundTemplateData;

// The shipped file as a tree, for a test to change one value of.
nlohmann::json ShippedFile() { return nlohmann::json::parse(game::SceneLayouts::EmbeddedText("round_templates.json")); }

std::string ErrorOf(const nlohmann::json& file) {
    try {
        RoundTemplateData::Parse("round_templates.json", file.dump());
    } catch (const LayoutError& error) {
        return error.what();
    }
    return "";
}

TEST(RoundTemplateData, AFaultyFileIsAnErrorNamingTheFileAndTheKey) {
    struct Case {
        const char* what;
        const char* pointer;
        nlohmann::json value;
        const char* message;
    };
    const Case cases[] = {
        {"a misspelt key", "/missile/radus", 0.35, "round_templates.json: unknown key missile.radus"},
        {"a draw order that is not whole", "/gun/drawOrder", 60.5, "round_templates.json: gun.drawOrder must be a whole number"},
        {"a size of one number", "/explosion/size", nlohmann::json::array({1.2}), "explosion.size must be two numbers"},
        {"a box of two numbers", "/flashButton/box", nlohmann::json::array({1.1, 1.1}), "flashButton.box must be three numbers"},
        {"a burst of no particles", "/tapBurst/count", 0, "tapBurst.count must be at least 1"},
        {"a burst that never lives", "/killBurst/lifetime", 0, "killBurst.lifetime must be more than 0 seconds"},
        {"a spread beyond the value", "/burstSpread/speed", 1.5, "burstSpread.speed must be a fraction above 0 and at most 1"},
        {"an unknown colour", "/tapBurst/color", "creme", "tapBurst.color is not a colour: \"creme\""},
        {"a section that is not an object", "/shark", 0.9, "round_templates.json: shark must be an object"},
        {"an unknown section", "/sharks", nlohmann::json::object(), "round_templates.json: unknown key sharks"},
    };
    for (const Case& each : cases) {
        nlohmann::json file = ShippedFile();
        file[nlohmann::json::json_pointer(each.pointer)] = each.value;
        const std::string message = ErrorOf(file);
        EXPECT_NE(message.find(each.message), std::string::npos) << each.what << ": " << message;
    }
    nlohmann::json withoutGun = ShippedFile();
    withoutGun.erase("gun");
    EXPECT_EQ(ErrorOf(withoutGun), "round_templates.json: gun is missing");
    EXPECT_EQ(ErrorOf(ShippedFile()), "");
}

// The templates take their looks and shapes from the file: a wider body is a wider box for taps, a
// larger missile radius a larger trigger, a bigger burst more particles.
TEST(RoundTemplateData, TheTemplatesAreBuiltFromTheFilesValues) {
    nlohmann::json file = ShippedFile();
    file["shark"]["size"] = {2.0, 1.0};
    file["shark"]["body"] = {0.5, 0.25};
    file["shark"]["depth"] = 2;
    file["missile"]["radius"] = 0.75;
    file["tapBurst"]["count"] = 12;
    file["tapBurst"]["lifetime"] = 0.5;
    file["burstSpread"]["lifetime"] = 0.5;
    game::SceneLayouts layouts = game::SceneLayouts::Embedded();
    layouts.roundTemplates = RoundTemplateData::Parse("round_templates.json", file.dump());

    testing_support::TestWorld test;
    const game::RoundTemplates templates = game::RoundTemplates::Build(test.world, game::SoundBank(), layouts);
    const engine::SceneObject& shark = templates.sharks.front()->Object();
    EXPECT_EQ(shark.GetComponent<engine::SpriteRenderer>()->width, 2.0f);
    EXPECT_EQ(shark.GetComponent<engine::BoxCollider>()->size, (engine::Vector3{1.0f, 0.5f, 2}));
    EXPECT_EQ(templates.missile->Object().GetComponent<engine::SphereCollider>()->radius, 0.75f);
    const engine::ParticleSystem& tap = *templates.tapBurst->Object().GetComponent<engine::ParticleSystem>();
    EXPECT_EQ(tap.burstCount, 12);
    EXPECT_EQ(tap.startLifetime.min, 0.25f);
    EXPECT_EQ(tap.startLifetime.max, 0.5f);
}

}  // namespace
