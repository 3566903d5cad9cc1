#include "game/menus/cosmetics.h"

#include <gtest/gtest.h>

#include <string>

#include "game/scenes/scene_layout.h"

namespace {

using game::LayoutError;
using game::cosmetics::Catalogue;

std::string ErrorOf(const std::string& json) {
    try {
        Catalogue::Parse("cosmetics.json", json);
    } catch (const LayoutError& error) {
        return error.what();
    }
    return "";
}

TEST(Cosmetics, AFaultyTableIsAnErrorNamingTheFileAndTheKey) {
    struct Case {
        const char* what;
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"an unknown way to unlock", R"({"skins": [{"name": "OGShark", "burstColor": "white", "unlock": "coins"}], "seas": ["Default"]})",
         "cosmetics.json: skins[0].unlock is \"level\" or \"card\", not \"coins\""},
        {"a skin twice", R"({"skins": [{"name": "OGShark", "burstColor": "white", "unlock": "level"},
                                       {"name": "OGShark", "burstColor": "sun", "unlock": "level"}], "seas": ["Default"]})",
         "cosmetics.json: skins[1].name must be a name no other skin has"},
        {"a first skin that is not open from the start",
         R"({"skins": [{"name": "PumpShark", "burstColor": "coral", "unlock": "card"}], "seas": ["Default"]})",
         "cosmetics.json: skins must start with a skin that is open from the start"},
        {"a misspelt column", R"({"skins": [{"name": "OGShark", "burstColour": "white", "unlock": "level"}], "seas": ["Default"]})",
         "cosmetics.json: skins[0].burstColor is missing"},
        {"no seas", R"({"skins": [{"name": "OGShark", "burstColor": "white", "unlock": "level"}], "seas": []})",
         "cosmetics.json: seas must name at least one sea"},
    };
    for (const Case& each : cases) {
        const std::string message = ErrorOf(each.json);
        EXPECT_NE(message.find(each.message), std::string::npos) << each.what << ": " << message;
    }
}

}  // namespace
