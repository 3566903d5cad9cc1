#include "game/effects/audio_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "game/cards/card_option.h"
#include "game/effects/fade_panel.h"
#include "game/effects/simple_audio_event.h"
#include "game/effects/sound_bank.h"
#include "game/flow/game_manager.h"
#include "game/menus/ui_load_scene.h"
#include "tests/game/effects/audio_test_support.h"
#include "tests/support/test_world.h"

namespace {

using testing_support::MakeClip;
using testing_support::MakeEvent;

// The two long-lived managers on their own objects, the audio manager given the game's sounds.
struct AudioManagerFixture {
    // The sounds are assigned before the frame runs, so the manager has them from its first frame
    // on.
    explicit AudioManagerFixture(double step = 1.0 / 60.0) : test(1, step) {
        gameManager = &test.world.CreateObject("GameManager").AddComponent<game::GameManager>();
        audio = &test.world.CreateObject("AudioManager").AddComponent<game::AudioManager>();
        audio->doubleSFX = bank.Event(game::SoundBank::QuickKill);
        audio->clickSound = bank.Event(game::SoundBank::Click);
        test.RunFrames(1);
    }

    float DoubleEffectPitch() const {
        // Starts at 0, which is none of the pitches the tests expect, so a parameter that was
        // never written shows up as a failure.
        float value = 0;
        bank.Mixer().GetFloat(game::AudioManager::DoubleEffectPitchParameter, value);
        return value;
    }
    std::size_t QuickKillPlays() {
        std::size_t count = 0;
        for (const auto& played : test.Audio().Plays()) count += played.clip == "quick_kill";
        return count;
    }

    // Members are destroyed in reverse order, so the bank and its mixer outlast the world whose
    // objects use them.
    game::SoundBank bank;
    testing_support::TestWorld test;
    game::GameManager* gameManager;
    game::AudioManager* audio;
};

TEST(AudioManager, QuickKillsClimbOneStepEachAndStartAgainAfterAPause) {
    AudioManagerFixture fixture;
    std::vector<float> pitches;
    // Reports a tap kill of a shark that lived 0.3 s and reads the pitch straight away. The
    // handler runs inside SharkKilled, so no frame is needed in between.
    auto quickTapKill = [&] {
        fixture.gameManager->SharkKilled(0.3f, true);
        pitches.push_back(fixture.DoubleEffectPitch());
    };

    quickTapKill();
    fixture.test.RunFor(0.5);
    quickTapKill();
    fixture.test.RunFor(0.5);
    quickTapKill();
    // The pauses of 0.5 s above are shorter than the 1 s of doubleTime and keep the chain going.
    // This one is longer, so the next kill plays at 1.0 again instead of 1.3.
    fixture.test.RunFor(1.1);
    quickTapKill();

    ASSERT_EQ(pitches.size(), 4u);
    EXPECT_FLOAT_EQ(pitches[0], 1.0f);
    EXPECT_FLOAT_EQ(pitches[1], 1.1f);
    EXPECT_FLOAT_EQ(pitches[2], 1.2f);
    EXPECT_FLOAT_EQ(pitches[3], 1.0f);
    EXPECT_EQ(fixture.QuickKillPlays(), 4u);
    EXPECT_EQ(fixture.test.Audio().Plays().back().group, game::SoundBank::QuickKillGroup);
}

TEST(AudioManager, KillsThatAreNotQuickTapKillsLeaveTheChainAlone) {
    struct Case {
        const char* what;
        float timeToKill;
        bool clicked;
    };
    // A kill counts as quick here only below doubleTime, so exactly 1.0 s is already too slow. The
    // combo card draws this line differently and takes the equal case as quick.
    for (const Case& kill : {Case{"exactly doubleTime", 1.0f, true}, Case{"older", 3.0f, true},
                             Case{"young, by a missile", 0.2f, false}}) {
        SCOPED_TRACE(kill.what);
        // Quarter-second frames add up exactly, so the fall-back lands on a known frame.
        AudioManagerFixture fixture(0.25);
        fixture.gameManager->SharkKilled(0.1f, true);
        // Two frames of 0.25 s bring the timer to 0.5. Had the next kill restarted it, it would
        // read 0 in the check below and the chain would fall back two frames later than expected.
        fixture.test.RunFrames(2);
        fixture.gameManager->SharkKilled(kill.timeToKill, kill.clicked);
        EXPECT_EQ(fixture.QuickKillPlays(), 1u);
        EXPECT_FLOAT_EQ(fixture.audio->stackingPitch, 1.0f);
        EXPECT_FLOAT_EQ(fixture.audio->stackingDoubleTimer, 0.5f);
        // Not reset by that kill, the timer reaches doubleTime two frames on and the chain falls back.
        fixture.test.RunFrames(1);
        EXPECT_FLOAT_EQ(fixture.audio->stackingPitch, 1.0f);
        fixture.test.RunFrames(1);
        EXPECT_FLOAT_EQ(fixture.audio->stackingPitch, game::AudioManager::StackingPitchStart);
        EXPECT_EQ(fixture.audio->stackingDoubleTimer, 0.0f);
    }
}

TEST(AudioManager, LendsANewSourceOnlyWhenAllAreBusyAndTakesEachBackAfterItsClip) {
    AudioManagerFixture fixture(0.25);
    // Two clips of different lengths: the wait must follow the clip that was chosen.
    auto event = MakeEvent({MakeClip("short", 0.25), MakeClip("long", 1.0)});

    fixture.audio->PlaySoundEffect(event, 1);
    // No frame has passed since the first play, so its source is still busy and a second one has
    // to be made.
    fixture.audio->PlaySoundEffect(event, 1);
    EXPECT_EQ(fixture.audio->SourceCount(), 2u);
    EXPECT_EQ(fixture.audio->IdleSourceCount(), 0u);

    const auto& plays = fixture.test.Audio().Plays();
    // The clip is picked at random, so the number of short ones, from 0 to 2, is read from the
    // record. That many sources must be idle after one frame, which lasts as long as the short
    // clip.
    const int shortPlays = (plays[0].clip == "short") + (plays[1].clip == "short");
    fixture.test.RunFrames(1);
    EXPECT_EQ(fixture.audio->IdleSourceCount(), static_cast<std::size_t>(shortPlays));
    // With these three frames a full second has passed, the length of the long clip, so both
    // sources are back whichever clips were chosen.
    fixture.test.RunFrames(3);
    EXPECT_EQ(fixture.audio->IdleSourceCount(), 2u);

    // An idle source is taken before a new one is made: the total stays at 2 and the idle count
    // drops to 1.
    fixture.audio->PlaySoundEffect(event, 1);
    EXPECT_EQ(fixture.audio->SourceCount(), 2u);
    EXPECT_EQ(fixture.audio->IdleSourceCount(), 1u);
}

TEST(AudioManager, ThePitchArgumentGoesToTheMixerAndTheEventsRangeToTheSource) {
    AudioManagerFixture fixture;
    auto event = MakeEvent({MakeClip("zap", 0.2)});
    event->pitch = {0.8f, 1.2f};
    // The event borrows the click sound's group, because without a group the pitch argument would
    // not be written to a mixer.
    event->Mixer = std::shared_ptr<engine::AudioMixerGroup>(fixture.bank.Event(game::SoundBank::Click)->Mixer);

    for (int play = 0; play < 20; ++play) {
        // The argument 1.7 lies outside the event's range of 0.8 to 1.2, so the two pitches cannot
        // be swapped unnoticed. The source's pitch is drawn anew for a play, hence the repeats.
        fixture.audio->PlaySoundEffect(event, 1.7f);
        const auto& played = fixture.test.Audio().Plays().back();
        EXPECT_GE(played.pitch, 0.8f);
        EXPECT_LE(played.pitch, 1.2f);
        EXPECT_EQ(played.group, game::SoundBank::EffectsGroup);
    }
    EXPECT_FLOAT_EQ(fixture.DoubleEffectPitch(), 1.7f);

    // A click through the same mixer sets the parameter back to 1.
    fixture.audio->PlayClickSound();
    EXPECT_FLOAT_EQ(fixture.DoubleEffectPitch(), 1.0f);
}

TEST(AudioManager, AReusedSourcePlaysAnEventWithoutAGroupOnTheDefaultOutput) {
    AudioManagerFixture fixture(0.25);
    // The click plays through a group and its source is free again after one frame. The plain
    // event then gets that same source, so a group left on it would appear in the record.
    fixture.audio->PlaySoundEffect(fixture.bank.Event(game::SoundBank::Click), 1);
    fixture.test.RunFrames(1);
    ASSERT_EQ(fixture.audio->IdleSourceCount(), 1u);

    const float before = fixture.DoubleEffectPitch();
    fixture.audio->PlaySoundEffect(MakeEvent({MakeClip("plain", 0.2)}), 3);
    EXPECT_EQ(fixture.audio->SourceCount(), 1u);
    EXPECT_EQ(fixture.test.Audio().Plays().back().group, "");
    // Nothing is written to a mixer for an event without a group.
    EXPECT_EQ(fixture.DoubleEffectPitch(), before);
}

TEST(AudioManager, AnEventThatCannotPlayGivesItsSourceBackAtOnce) {
    AudioManagerFixture fixture;
    // An event with no clips and no event at all are both tried. No frame runs before the checks,
    // so the source has to be free again by the time the call returns.
    fixture.audio->PlaySoundEffect(MakeEvent({}), 1);
    fixture.audio->PlaySoundEffect(nullptr, 1);
    EXPECT_EQ(fixture.audio->SourceCount(), 1u);
    EXPECT_EQ(fixture.audio->IdleSourceCount(), 1u);
    EXPECT_EQ(fixture.test.Audio().TotalPlays(), 0u);
    EXPECT_TRUE(fixture.test.GetLog().Contains("AudioManager was asked to play no audio event"));
}

TEST(AudioManager, ASecondManagerInALaterSceneRemovesItselfAndTheChainCarriesOver) {
    AudioManagerFixture fixture;
    fixture.test.world.RegisterScene(1, "Round", [](engine::World& world) {
        world.CreateObject("AudioManager").AddComponent<game::AudioManager>();
    });
    fixture.gameManager->SharkKilled(0.3f, true);
    fixture.test.RunFor(0.2);
    fixture.gameManager->SharkKilled(0.3f, true);
    ASSERT_FLOAT_EQ(fixture.audio->stackingPitch, 1.1f);

    fixture.test.world.LoadSceneNow(1);
    fixture.test.RunFrames(2);

    EXPECT_EQ(game::AudioManager::Instance(fixture.test.world), fixture.audio);
    EXPECT_EQ(fixture.test.world.FindAll<game::AudioManager>().size(), 1u);
    // Entering the round subscribes the first manager again, and only it.
    fixture.gameManager->SharkKilled(0.3f, true);
    EXPECT_FLOAT_EQ(fixture.DoubleEffectPitch(), 1.2f);
    EXPECT_EQ(fixture.QuickKillPlays(), 3u);
}

TEST(AudioManager, BuiltWithTheRoundSceneItIsSubscribedOnlyOnce) {
    testing_support::TestWorld test;
    game::SoundBank bank;
    test.world.RegisterScene(game::GameManager::RoundScene, "Round", [&bank](engine::World& world) {
        world.CreateObject("GameManager").AddComponent<game::GameManager>();
        auto& audio = world.CreateObject("AudioManager").AddComponent<game::AudioManager>();
        audio.doubleSFX = bank.Event(game::SoundBank::QuickKill);
    });
    test.world.LoadSceneNow(game::GameManager::RoundScene);
    test.RunFrames(1);
    const auto labels = game::GameManager::Instance(test.world)->OnSharkKilled.HandlerLabels();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), game::AudioManager::HandlerLabel), 1);
    game::GameManager::Instance(test.world)->SharkKilled(0.2f, true);
    EXPECT_EQ(test.Audio().TotalPlays(), 1u);
}

}  // namespace

namespace {

// Every interface button clicks once per accepted press; a button that makes its own sound on the
// press (a scene change, a card) does not click on top of it.
TEST(AudioManager, EveryButtonPressClicksOnceUnlessTheButtonMakesItsOwnSound) {
    AudioManagerFixture fixture;
    engine::World& world = fixture.test.world;
    // rfind with position 0 looks only at the start of the name, so it works as a prefix test and
    // takes in clips with differing endings.
    auto clicks = [&] {
        std::size_t count = 0;
        for (const auto& played : fixture.test.Audio().Plays()) count += played.clip.rfind("click", 0) == 0;
        return count;
    };
    auto whooshes = [&] {
        std::size_t count = 0;
        for (const auto& played : fixture.test.Audio().Plays()) count += played.clip.rfind("whoosh", 0) == 0;
        return count;
    };

    engine::Button& plain = world.CreateObject("Tab").AddComponent<engine::Button>();
    engine::Button& locked = world.CreateObject("Locked").AddComponent<engine::Button>();
    locked.interactable = false;
    engine::SceneObject& leave = world.CreateObject("Menu");
    engine::Button& leaveButton = leave.AddComponent<engine::Button>();
    leave.AddComponent<game::UILoadScene>().simpleAudioEvent = fixture.bank.Event(game::SoundBank::SceneChange);
    world.CreateObject("Fade").AddComponent<game::FadePanel>();
    engine::SceneObject& card = world.CreateObject("Card");
    game::CardOption& option = card.AddComponent<game::CardOption>();
    engine::SceneObject& press = world.CreateObject("Press");
    // The button sits on a child while the CardOption is on the parent. A look at the button's own
    // object alone would miss the card, and its press would click twice.
    press.SetParent(&card);
    engine::Button& cardButton = press.AddComponent<engine::Button>();
    cardButton.OnClick.Subscribe(option, &game::CardOption::SelectCard, "SelectCard");
    fixture.test.RunFrames(1);

    ASSERT_TRUE(plain.Press());
    EXPECT_EQ(clicks(), 1u);
    EXPECT_FALSE(locked.Press());
    EXPECT_EQ(clicks(), 1u) << "a press that is not accepted is silent";
    ASSERT_TRUE(leaveButton.Press());
    EXPECT_EQ(clicks(), 1u) << "a scene change plays its own sound instead";
    EXPECT_EQ(whooshes(), 1u);
    ASSERT_TRUE(cardButton.Press());
    // One click is from the plain button and one from SelectCard; a general click on top of the
    // card's own would make three.
    EXPECT_EQ(clicks(), 2u) << "the card's selection clicks, and only once";
}

}  // namespace
