#include "game/highscores/player_name.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/storage/preferences.h"
#include "engine/ui/label.h"
#include "game/highscores/input_field_letter_max.h"
#include "game/highscores/score_panele.h"
#include "support/test_world.h"

namespace {

enum class Order { LimitFirst, NameFirst };

// The name field as the menu builds it; the two components may come in either order.
struct NameField {
    explicit NameField(testing_support::TestWorld& test, Order order = Order::LimitFirst) {
        engine::SceneObject& object = test.world.CreateObject("Name");
        field = &object.AddComponent<engine::TextInputField>();
        if (order == Order::LimitFirst) object.AddComponent<game::InputFieldLetterMax>();
        name = &object.AddComponent<game::PlayerName>();
        if (order == Order::NameFirst) object.AddComponent<game::InputFieldLetterMax>();
    }
    // One key, as a phone keyboard sends it: the whole text so far, one character longer.
    void Type(const std::string& key) const { field->SetText(field->Text() + key); }
    engine::TextInputField* field;
    game::PlayerName* name;
};

TEST(PlayerName, AStoredNameShowsUpInTheField) {
    testing_support::TestWorld test;
    test.world.Prefs().SetString("PlayerName", "Bo");
    NameField name(test);
    test.RunFrames(1);
    EXPECT_EQ(name.field->Text(), "Bo");
    EXPECT_EQ(test.world.Prefs().GetString("PlayerName"), "Bo");
}

// Whatever the order of keys, confirmation and frames, the field never shows more than three
// letters and the stored name is what the field shows.
TEST(PlayerName, WhatIsShownIsWhatIsStoredWhateverTheOrderOfTypingConfirmingAndFrames) {
    for (Order order : {Order::LimitFirst, Order::NameFirst}) {
        SCOPED_TRACE(order == Order::LimitFirst ? "letter limit first" : "player name first");
        {
            SCOPED_TRACE("one key a frame");
            testing_support::TestWorld test;
            NameField name(test, order);
            test.RunFrames(1);
            for (const char* key : {"A", "B", "C", "D", "E"}) {
                name.Type(key);
                EXPECT_LE(name.field->Text().size(), 3u) << "shown in the same frame";
                test.RunFrames(1);
                EXPECT_EQ(test.world.Prefs().GetString("PlayerName"), name.field->Text()) << key;
            }
            name.field->EndEdit();
            EXPECT_EQ(name.field->Text(), "ABC");
            EXPECT_EQ(test.world.Prefs().GetString("PlayerName"), "ABC");
        }
        {
            SCOPED_TRACE("typed and confirmed in one frame");
            testing_support::TestWorld test;
            NameField name(test, order);
            test.RunFrames(1);
            name.field->SetText("ABCDEF");
            name.field->EndEdit();
            EXPECT_EQ(name.field->Text(), "ABC");
            EXPECT_EQ(test.world.Prefs().GetString("PlayerName"), "ABC");
        }
        {
            SCOPED_TRACE("a longer name stored before the limit held");
            testing_support::TestWorld test;
            test.world.Prefs().SetString("PlayerName", "ABCDEF");
            NameField name(test, order);
            test.RunFrames(1);
            EXPECT_EQ(name.field->Text(), "ABC");
            EXPECT_EQ(test.world.Prefs().GetString("PlayerName"), "ABC");
        }
    }
}

TEST(PlayerName, NoStoredNameLeavesTheFieldEmpty) {
    testing_support::TestWorld test;
    NameField name(test);
    test.RunFrames(1);
    EXPECT_EQ(name.field->Text(), "");
    EXPECT_FALSE(test.world.Prefs().HasKey("PlayerName"));
}

// A name the world board would refuse is never stored (the scores would go nowhere): the name
// taken last stays, the label by the field says why, and a name the board takes clears it.
TEST(PlayerName, ANameTheBoardRefusesIsNotTakenAndTheFieldSaysWhy) {
    struct Case {
        const char* typed;
        const char* reason;
    };
    const Case cases[] = {
        {"|", "Not taken: the name contains \"|\""},
        {"  ", "Not taken: the name has no visible character"},
        {"\t", "Not taken: the name contains a control character"},
        {"\xE2\x80\x8B", "Not taken: the name contains an invisible character"},   // zero-width space
        {"\xE3\x85\xA4", "Not taken: the name contains an invisible character"},   // Hangul filler
        {"A\xEF\xBF\xBF", "Not taken: the name contains a noncharacter"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.typed);
        testing_support::TestWorld world;
        world.world.Prefs().SetString("PlayerName", "Bo");
        NameField name(world);
        auto& problem = world.world.CreateObject("Problem").AddComponent<engine::Label>();
        name.name->problemLabel = &problem;
        world.RunFrames(1);
        EXPECT_EQ(problem.text, "");
        name.field->SetText(test.typed);
        name.field->EndEdit();
        world.RunFrames(1);
        EXPECT_EQ(problem.text, test.reason);
        EXPECT_EQ(world.world.Prefs().GetString("PlayerName"), "Bo");
        name.field->SetText("Cy");
        EXPECT_EQ(problem.text, "");
        EXPECT_EQ(world.world.Prefs().GetString("PlayerName"), "Cy");
        // No name at all is taken: the scores go as "N/A".
        name.field->SetText("");
        EXPECT_EQ(world.world.Prefs().GetString("PlayerName"), "");
    }
}

TEST(InputFieldLetterMax, CountsSixteenBitUnitsAndNeverSplitsACharacter) {
    struct Case {
        const char* text;
        int units;
        const char* cut;
    };
    const Case cases[] = {
        {"abcd", 3, "abc"},
        {"ab", 3, "ab"},
        {"\xC3\xA6\xC3\xB8\xC3\xA5\xC3\xA6", 3, "\xC3\xA6\xC3\xB8\xC3\xA5"},  // two-byte letters count one each
        {"a\xF0\x9F\xA6\x88z", 3, "a\xF0\x9F\xA6\x88"},                        // a shark emoji counts two
        {"ab\xF0\x9F\xA6\x88", 3, "ab"},
        {"abc", 0, ""},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(game::InputFieldLetterMax::CutToUnits(testCase.text, testCase.units), testCase.cut) << testCase.text;
}

TEST(ScorePanele, ShowsTheScoreInDecimal) {
    testing_support::TestWorld test;
    engine::SceneObject& object = test.world.CreateObject("Score");
    engine::Label& label = object.AddComponent<engine::Label>();
    game::ScorePanele& panel = object.AddComponent<game::ScorePanele>();
    panel.SkrivPoeng(-2);
    EXPECT_EQ(label.text, "-2");
    panel.SkrivPoeng(1234);
    EXPECT_EQ(label.text, "1234");
}

}  // namespace
