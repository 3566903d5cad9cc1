#include "game/highscores/player_name.h"

#include <gtest/gtest.h>

#include "engine/storage/preferences.h"
#include "game/highscores/input_field_letter_max.h"
#include "game/highscores/score_panele.h"
#include "support/test_world.h"

namespace {

struct NameField {
    explicit NameField(testing_support::TestWorld& test) {
        engine::SceneObject& object = test.world.CreateObject("Name");
        field = &object.AddComponent<engine::TextInputField>();
        object.AddComponent<game::InputFieldLetterMax>();
        name = &object.AddComponent<game::PlayerName>();
    }
    engine::TextInputField* field;
    game::PlayerName* name;
};

TEST(PlayerName, AStoredNameShowsUpInTheFieldAndAnEditIsStoredCutToThreeLetters) {
    testing_support::TestWorld test;
    test.world.Prefs().SetString("PlayerName", "Bo");
    NameField name(test);
    test.RunFrames(1);
    EXPECT_EQ(name.field->Text(), "Bo");

    name.field->SetText("Dave");
    test.RunFrames(1);
    EXPECT_EQ(name.field->Text(), "Dav");
    EXPECT_EQ(test.world.Prefs().GetString("PlayerName"), "Bo") << "stored only when an edit ends";
    name.field->EndEdit();
    EXPECT_EQ(test.world.Prefs().GetString("PlayerName"), "Dav");
}

TEST(PlayerName, NoStoredNameLeavesTheFieldEmpty) {
    testing_support::TestWorld test;
    NameField name(test);
    test.RunFrames(1);
    EXPECT_EQ(name.field->Text(), "");
    EXPECT_FALSE(test.world.Prefs().HasKey("PlayerName"));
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
