#include "game/scenes/scene_layout.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>

#include "engine/adverts/local_advert_service.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/cards/card_option.h"
#include "game/cards/more_camera_card.h"
#include "game/cards/slower_sharks_card.h"
#include "game/cards/unlock_pump_card.h"
#include "game/effects/sound_bank.h"
#include "game/flow/game_manager.h"
#include "game/scenes/card_text.h"
#include "game/scenes/round_templates.h"
#include "game/scenes/round_world.h"
#include "game/scenes/scene_settings.h"
#include "game/scenes/scenes.h"
#include "game/scenes/ui_factory.h"
#include "game/sharks/pool.h"
#include "support/test_world.h"

namespace {

using game::LayoutError;
using game::SceneLayout;

// Turns a parse fault into text. Input that parses gives an empty string, which can hold none of
// the expected messages, so a fault that goes unnoticed still fails the test. An exception of
// another type is not caught here and fails the test by itself.
std::string ErrorOf(const std::string& json) {
    try {
        SceneLayout::Parse("test.json", json);
    } catch (const LayoutError& error) {
        return error.what();
    }
    return "";
}

TEST(SceneLayout, AMalformedFileIsAnErrorThatNamesTheFileTheElementAndTheFault) {
    struct Case {
        const char* what;
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"not JSON", R"({"elements": [)", "test.json: not JSON"},
        {"a misspelt key", R"({"elements": [{"name": "Play", "positon": [0, 0]}]})",
         "test.json: element \"Play\": unknown key \"positon\""},
        {"a parent that comes later", R"({"elements": [{"name": "Child", "parent": "Later"}, {"name": "Later"}]})",
         "test.json: element \"Child\" names the parent \"Later\", which is not an element before it"},
        {"a name twice", R"({"elements": [{"name": "Back"}, {"name": "Back"}]})", "element \"Back\" is there twice"},
        {"no name", R"({"elements": [{"size": [1, 2]}]})", "test.json: an element: needs \"name\""},
        {"a bad colour", R"({"elements": [{"name": "Title", "text": "Hi", "color": "#12345"}]})",
         "element \"Title\": \"color\" is not a colour: \"#12345\""},
        {"a position of three numbers", R"({"elements": [{"name": "Logo", "position": [1, 2, 3]}]})",
         "element \"Logo\": \"position\" must be two numbers"},
        {"a caption without a button", R"({"elements": [{"name": "Sign", "caption": "Hi"}]})",
         "element \"Sign\": a caption belongs to a button"},
        {"an unknown top-level key", R"({"element": []})", "test.json: unknown key \"element\""},
        {"a number that is a text", R"({"numbers": {"menuSharkSpeed": "3"}})",
         "test.json: number \"menuSharkSpeed\" must be a number"},
        {"a style nobody defined", R"({"elements": [{"name": "Back", "style": "Buton"}]})",
         "test.json: element \"Back\": there is no style \"Buton\""},
        {"a misspelt key in a style", R"({"styles": {"Plate": {"fil": "ink"}}, "elements": []})",
         "test.json: style \"Plate\": unknown key \"fil\""},
        {"a style that names its element", R"({"styles": {"Plate": {"name": "Plate"}}})",
         "style \"Plate\": \"name\" belongs to an element, not to a style"},
        {"a style of the file with a shared style's name", R"({"styles": {"Button": {"fill": "ink"}}})",
         "test.json: style \"Button\" is already one of styles.json"},
    };
    for (const Case& each : cases) {
        const std::string message = ErrorOf(each.json);
        EXPECT_NE(message.find(each.message), std::string::npos) << each.what << ": " << message;
    }
}

// One small page covers nesting, stretching, colours, text style and a button's caption. Parents
// stand before their children in the list, as the parser demands.
TEST(SceneLayout, BuildsElementsUnderTheirParentsWithTheirLook) {
    testing_support::TestWorld test;
    const SceneLayout layout = SceneLayout::Parse("test.json", R"({"elements": [
        {"name": "Page", "stretch": true, "active": false},
        {"name": "Backdrop", "parent": "Page", "stretch": true, "coversScreen": true, "fill": "#10203080"},
        {"name": "Title", "parent": "Page", "anchor": [0.5, 1], "position": [0, -180], "size": [1000, 150],
         "text": "Seas", "fontSize": 110, "color": "sun", "align": "left", "outline": {"width": 6, "color": "ink"}},
        {"name": "Back", "parent": "Page", "picture": "ui/button", "button": true, "caption": "Back", "fontSize": 52}
    ]})");
    engine::SceneObject& root = test.world.CreateObject("Canvas");
    const game::LayoutObjects built = layout.Build(test.world, root);

    // An element without a parent hangs under the root handed to Build; one with a parent hangs
    // under the object built for that name.
    EXPECT_EQ(built.Object("Page").Parent(), &root);
    EXPECT_FALSE(built.Object("Page").IsActiveSelf());
    EXPECT_EQ(built.Object("Title").Parent(), &built.Object("Page"));
    // The fill is read as hex pairs in the order red, green, blue, alpha: 10 is 16, 20 is 32, 30
    // is 48 and 80 is 128.
    EXPECT_EQ(built.Get<engine::Image>("Backdrop").color, engine::Color::FromBytes(16, 32, 48, 128));
    EXPECT_TRUE(built.Object("Backdrop").GetComponent<engine::RectTransform>()->coversScreen);
    const engine::Label& title = built.Get<engine::Label>("Title");
    EXPECT_EQ(title.text, "Seas");
    EXPECT_EQ(title.fontSize, 110);
    EXPECT_EQ(title.alignment, engine::TextAlignment::Left);
    EXPECT_EQ(title.outlineWidth, 6);
    // A button's caption is a label of its own, reached through Caption rather than Get, and the
    // element's font size of 52 goes to that label.
    EXPECT_EQ(built.Caption("Back").text, "Back");
    EXPECT_EQ(built.Caption("Back").fontSize, 52);
    EXPECT_EQ(built.Get<engine::Image>("Back").sprite, "ui/button");
}

// An element takes its style's keys and overrides any of them; the shared styles serve every file,
// and a file may add its own.
TEST(SceneLayout, AnElementTakesItsStylesKeysAndItsOwnWin) {
    testing_support::TestWorld test;
    const SceneLayout layout = SceneLayout::Parse("test.json", R"({
        "styles": {"Warning": {"text": "", "fontSize": 30, "color": "coral", "outline": {"width": 5, "color": "ink"}}},
        "elements": [
            {"name": "Back", "style": "Button", "caption": "Back"},
            {"name": "Quit", "style": "Button", "caption": "Quit", "fontSize": 40, "color": "coral"},
            {"name": "Problem", "style": "Warning", "text": "Too long"}
        ]})");
    const game::LayoutObjects built = layout.Build(test.world, test.world.CreateObject("Canvas"));

    EXPECT_EQ(built.Get<engine::Image>("Back").sprite, "ui/button");
    EXPECT_EQ(built.Caption("Back").fontSize, 64);
    EXPECT_EQ(built.Caption("Back").color, game::scene_ui::PaletteColour("ink"));
    EXPECT_EQ(built.Caption("Quit").fontSize, 40);
    EXPECT_EQ(built.Caption("Quit").color, game::scene_ui::PaletteColour("coral"));
    const engine::Label& problem = built.Get<engine::Label>("Problem");
    EXPECT_EQ(problem.text, "Too long");
    EXPECT_EQ(problem.outlineWidth, 5);
    EXPECT_EQ(problem.color, game::scene_ui::PaletteColour("coral"));
}

TEST(SceneLayout, ANameTheSceneAsksForThatTheFileLacksIsAnErrorNamingBoth) {
    testing_support::TestWorld test;
    const SceneLayout layout = SceneLayout::Parse("menu.json", R"({"elements": [{"name": "Plya", "button": true}]})");
    const game::LayoutObjects built = layout.Build(test.world, test.world.CreateObject("Canvas"));
    try {
        built.Object("Play");
        FAIL() << "no error for a missing element";
    } catch (const LayoutError& error) {
        EXPECT_STREQ(error.what(), "menu.json: the scene needs an element \"Play\", which the file does not hold");
    }
    EXPECT_THROW(built.Get<engine::Label>("Plya"), LayoutError);
    EXPECT_THROW(layout.Number("menuSharkSpeed"), LayoutError);
}

// The layouts are compiled in without their comments and spacing: the game reads the same values,
// in the same order, as the files hold, and no comment is carried.
TEST(SceneLayout, TheEmbeddedLayoutsHoldTheFilesValues) {
    for (const char* file : {"menu.json", "round.json", "post_round.json", "cards.json", "advert.json", "styles.json", "palette.json",
                             "round_templates.json", "cosmetics.json"}) {
        const std::optional<std::string> source = engine::ReadWholeFile(std::string(CHOMPSTOP_SOURCE_DIRECTORY "/game/scenes/layout/") + file);
        ASSERT_TRUE(source) << file;
        nlohmann::ordered_json expected = nlohmann::ordered_json::parse(*source);
        expected.erase("comment");
        const std::string_view embedded = game::SceneLayouts::EmbeddedText(file);
        EXPECT_EQ(nlohmann::ordered_json::parse(embedded), expected) << file;
        EXPECT_EQ(embedded.find("comment"), std::string_view::npos) << file;
        EXPECT_EQ(embedded.find('\n'), std::string_view::npos) << file;
    }
}

// Every name the real builders ask for is in the real files: renaming one element of a shipped
// layout makes the scene fail at load, naming the file and the element.
TEST(SceneLayout, TheRealScenesFailAtLoadWhenAnElementOfTheirFileIsMisspelt) {
    struct Case {
        const char* file;
        const char* element;
        int scene;
    };
    const Case cases[] = {
        {"menu.json", "Scores Page Back", game::GameManager::MenuScene},
        {"round.json", "Flash Slot", game::GameManager::RoundScene},
        {"post_round.json", "Level Bar", game::GameManager::PostRoundScene},
        {"cards.json", "Description", game::GameManager::RoundScene},
    };
    for (const Case& each : cases) {
        testing_support::TestWorld test;
        // The element's own "name" entry, however the embedded text is spaced.
        const std::string text(game::SceneLayouts::EmbeddedText(each.file));
        const std::regex name(std::string("(\"name\"\\s*:\\s*\")") + each.element + "\"");
        ASSERT_TRUE(std::regex_search(text, name)) << each.file << " " << each.element;
        const std::string misspelt = std::regex_replace(text, name, std::string("$1") + each.element + "s\"",
                                                        std::regex_constants::format_first_only);
        game::SceneLayouts layouts = game::SceneLayouts::Embedded();
        const game::SceneLayout changed = SceneLayout::Parse(each.file, misspelt);
        if (std::string(each.file) == "menu.json") layouts.menu = changed;
        if (std::string(each.file) == "round.json") layouts.round = changed;
        if (std::string(each.file) == "post_round.json") layouts.postRound = changed;
        if (std::string(each.file) == "cards.json") layouts.cards = changed;
        game::SceneSettings settings;
        settings.layouts = std::make_shared<game::SceneLayouts>(layouts);
        game::RegisterScenes(test.world, settings);
        try {
            test.world.LoadSceneNow(each.scene);
            ADD_FAILURE() << each.file << ": no error for a misspelt " << each.element;
        } catch (const LayoutError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(each.file), std::string::npos) << message;
            EXPECT_NE(message.find(std::string("\"") + each.element + "\""), std::string::npos) << message;
        }
    }
}

// The menu's first frame reads only what it draws: the round's files wait for the round, or for a
// start that reads them one at a time between frames, and each is read once.
TEST(SceneLayout, TheMenuReadsOnlyItsOwnFilesAndTheRestAreReadOneAtATime) {
    testing_support::TestWorld test;
    game::SceneSettings settings;
    const game::SceneLayouts& layouts = *settings.layouts;
    game::AddRoundWorldServices(test.world, settings, nullptr);
    game::RegisterScenes(test.world, settings);
    test.world.LoadSceneNow(game::GameManager::MenuScene);
    EXPECT_TRUE(layouts.menu.IsRead());
    EXPECT_TRUE(layouts.advert.IsRead());
    EXPECT_FALSE(layouts.round.IsRead());
    EXPECT_FALSE(layouts.cards.IsRead());
    EXPECT_FALSE(layouts.postRound.IsRead());
    EXPECT_FALSE(layouts.roundTemplates.IsRead());

    const game::SceneLayout* menu = &layouts.menu.Get();
    int reads = 0;
    while (layouts.ReadNext()) ++reads;
    EXPECT_EQ(reads, 4);
    EXPECT_TRUE(layouts.round.IsRead() && layouts.cards.IsRead() && layouts.postRound.IsRead() && layouts.roundTemplates.IsRead());
    EXPECT_EQ(&layouts.menu.Get(), menu);
    test.world.LoadSceneNow(game::GameManager::RoundScene);
}

// The shipped card table: every card kind once, the pump card among them, each description with its
// numbers filled in from the card itself.
TEST(CardText, TheRoundsCardsDescribeTheirOwnNumbers) {
    testing_support::TestWorld test;
    const game::SceneLayouts layouts = game::SceneLayouts::Embedded();
    const game::RoundTemplates templates = game::RoundTemplates::Build(test.world, game::SoundBank(), layouts);
    ASSERT_EQ(templates.cards.size(), 9u);
    EXPECT_EQ(std::count_if(templates.cards.begin(), templates.cards.end(),
                            [](const auto& card) { return dynamic_cast<const game::UnlockPumpCard*>(card.Get()) != nullptr; }),
              1);
    for (const auto& handle : templates.cards) {
        const game::CardOption& card = *handle.Get();
        const engine::Label* description = nullptr;
        for (const engine::SceneObject* child : card.Object().Children())
            if (child->Name() == "Description") description = child->GetComponent<engine::Label>();
        ASSERT_NE(description, nullptr) << card.Object().Name();
        EXPECT_EQ(description->text.find('{'), std::string::npos) << description->text;
        EXPECT_FALSE(description->text.empty()) << card.Object().Name();
        if (const auto* flashes = dynamic_cast<const game::MoreCameraCard*>(&card)) {
            EXPECT_EQ(description->text, "+" + std::to_string(flashes->AdditionalCameraFlashes) + " camera flashes");
        }
    }
}

// The text is worked out from the card's fields at each call: after the field changes from 3 to 6,
// the same template gives the new number.
TEST(CardText, ADescriptionStatesTheCardsOwnNumbers) {
    testing_support::TestWorld test;
    auto& flashes = test.world.CreateObject("Flashes").AddComponent<game::MoreCameraCard>();
    auto& slower = test.world.CreateObject("Slower").AddComponent<game::SlowerSharksCard>();
    std::string unknown;
    EXPECT_EQ(game::DescribeCard("+{AdditionalCameraFlashes} camera flashes", flashes, unknown), "+3 camera flashes");
    flashes.AdditionalCameraFlashes = 6;
    EXPECT_EQ(game::DescribeCard("+{AdditionalCameraFlashes} camera flashes", flashes, unknown), "+6 camera flashes");
    // One field can feed two placeholders: a multiplier of 0.7 is printed as it is, and as the
    // share taken off, 1 - 0.7, or 30 percent.
    EXPECT_EQ(game::DescribeCard("Sharks swim {SlowerPercent}% slower, x{SlowMultiplier}", slower, unknown),
              "Sharks swim 30% slower, x0.7");

    // A placeholder that the card does not know gives no text at all, and its name comes back
    // through the last argument for the error message.
    EXPECT_EQ(game::DescribeCard("+{AdditionalShots} shots", flashes, unknown), std::nullopt);
    EXPECT_EQ(unknown, "AdditionalShots");
    // A brace that is never closed is refused as well, rather than printed as plain text.
    EXPECT_EQ(game::DescribeCard("+{AdditionalCameraFlashes camera", flashes, unknown), std::nullopt);

    // Numbers carry no trailing zeros and at most two decimals here: 2.0 becomes "2", 1.5 stays
    // "1.5" and a third becomes "0.33".
    EXPECT_EQ(game::CardNumber(2.0), "2");
    EXPECT_EQ(game::CardNumber(1.5), "1.5");
    EXPECT_EQ(game::CardNumber(1.0 / 3.0), "0.33");
}

}  // namespace
