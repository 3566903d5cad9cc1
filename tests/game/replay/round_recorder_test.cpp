#include "game/replay/round_recorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/adverts/local_advert_service.h"
#include "engine/core/random.h"
#include "engine/http/http_service.h"
#include "engine/storage/atomic_file.h"
#include "engine/ui/interface_input.h"
#include "game/autoplay/autoplay_player.h"
#include "game/flow/game_manager.h"
#include "game/menus/player_settings.h"
#include "game/replay/round_playback.h"
#include "game/scenes/round_world.h"
#include "game/scenes/scenes.h"
#include "game/sharks/pool.h"
#include "support/fake_presenter.h"
#include "support/scripted_http_client.h"
#include "support/temporary_data_directory.h"
#include "support/test_world.h"

namespace {

struct FinishedRound {
    std::string line;
    game::RoundRecord record;
};

// A world built as the game builds one, on a phone-sized screen that is not the reference one:
// the interface input, the platform services (no network unless a fake service is given), the
// recorder, then the scenes.
class Session {
public:
    explicit Session(std::uint64_t seed, std::shared_ptr<testing_support::ScriptedHttpClient> client = nullptr)
        : test(seed), http(std::move(client)) {
        engine::World& world = test.world;
        world.SetScreenSize(720, 1560);
        world.SetDataDirectory(directory.Path());
        const game::SceneSettings settings = game::SceneSettings::Embedded(test.GetLog());
        game::AddRoundWorldServices(world, settings, nullptr).http.client = http;
        game::RegisterScenes(world, settings);
        recorder = &world.CreateObject("Round Recorder").AddComponent<game::RoundRecorder>();
        recorder->seed = seed;
        recorder->onRoundFinished = [this](const game::RoundReport& report, const game::RoundRecord& record) {
            finished.push_back({report.ToJson(), record});
        };
    }

    // The autoplay plays `rounds` rounds from the menu.
    void Autoplay(int rounds) {
        StartAutoplay(rounds);
        RunUntil([&] { return static_cast<int>(finished.size()) >= rounds; });
    }
    void StartAutoplay(int rounds) {
        auto& player = test.world.CreateObject("Autoplay").AddComponent<game::AutoplayPlayer>();
        player.roundsToPlay = rounds;
        player.seed = 99;
        test.world.LoadSceneNow(game::GameManager::MenuScene);
    }
    // Runs frames until `done` holds (false if it never did).
    template <class Done>
    bool RunUntil(Done done) {
        for (int frame = 0; frame < 200'000; ++frame) {
            if (done()) return true;
            test.RunFrames(1);
        }
        return false;
    }

    // Plays a record back; answers the frame hashes.
    std::vector<std::uint64_t> PlayBack(const game::RoundRecord& record) {
        game::RoundPlayback playback(record);
        std::string error;
        EXPECT_TRUE(playback.Begin(test.world, *recorder, error)) << error;
        std::vector<std::uint64_t> hashes;
        while (const std::optional<std::int64_t> ticks = playback.NextFrame(test.world)) {
            test.world.RunFrameTicks(*ticks);
            hashes.push_back(test.world.StateHash());
        }
        return hashes;
    }

    testing_support::TemporaryDataDirectory directory;
    testing_support::TestWorld test;
    std::shared_ptr<testing_support::ScriptedHttpClient> http;
    game::RoundRecorder* recorder = nullptr;
    std::vector<FinishedRound> finished;
};

std::vector<FinishedRound> RecordRounds(int rounds, std::string& lastFile, std::string& bestFile) {
    Session session(5);
    session.Autoplay(rounds);
    lastFile = engine::ReadWholeFile(game::RoundRecorder::LastRoundPath(session.test.world)).value_or("");
    bestFile = engine::ReadWholeFile(game::RoundRecorder::BestRoundPath(session.test.world)).value_or("");
    return std::move(session.finished);
}

// Whether an advert is served is the advertising service's answer, from outside the round: with a
// fill rate below one the answers go with the record, and a playback whose own service would draw
// other answers (another fill rate, another draw sequence) is served the recorded ones.
TEST(RoundRecorder, RoundsWithAdvertsThatAreNotAlwaysServedPlayBackToTheSameEnd) {
    std::vector<FinishedRound> rounds;
    {
        Session session(5);
        session.test.world.FindFirst<engine::LocalAdvertService>()->fillRate = 0.3;
        session.Autoplay(6);
        rounds = std::move(session.finished);
    }
    ASSERT_EQ(rounds.size(), 6u);
    int unserved = 0;
    for (const FinishedRound& round : rounds) {
        ASSERT_TRUE(round.record.advertFills);
        for (bool served : *round.record.advertFills) unserved += served ? 0 : 1;
        Session playback(1);
        playback.PlayBack(round.record);
        ASSERT_EQ(playback.finished.size(), 1u) << round.line << ": the round did not end";
        EXPECT_EQ(playback.finished.front().line, round.line);
        EXPECT_EQ(playback.finished.front().record.endHash, round.record.endHash) << round.line;
    }
    EXPECT_GT(unserved, 0) << "no advert went unserved: the case is not shown";
}

TEST(RoundRecorder, EveryRoundPlaysBackToTheSameLineAndStateAndTheLastAndBestAreKept) {
    std::string lastFile, bestFile;
    const std::vector<FinishedRound> rounds = RecordRounds(2, lastFile, bestFile);
    ASSERT_EQ(rounds.size(), 2u);
    // The second round starts from what the first left behind (the clock, the long-lived objects).
    for (const FinishedRound& round : rounds) {
        Session playback(1);
        const std::vector<std::uint64_t> hashes = playback.PlayBack(round.record);
        ASSERT_EQ(playback.finished.size(), 1u) << round.line;
        const FinishedRound& again = playback.finished.front();
        EXPECT_EQ(again.line, round.line);
        EXPECT_EQ(again.record.startHash, round.record.startHash) << round.line;
        EXPECT_EQ(again.record.endHash, round.record.endHash) << round.line;
        EXPECT_EQ(again.record.presses, round.record.presses) << round.line;
        EXPECT_EQ(hashes.size(), round.record.FrameCount());
        EXPECT_GT(round.record.presses.size(), 20u) << round.line;
        // Playing back keeps nothing in the data directory.
        EXPECT_FALSE(engine::FileExists(game::RoundRecorder::LastRoundPath(playback.test.world)));
    }
    EXPECT_EQ(lastFile, game::RoundRecord::Encode(rounds[1].record));
    const game::RoundRecord& best = rounds[0].record.score >= rounds[1].record.score ? rounds[0].record : rounds[1].record;
    EXPECT_EQ(bestFile, game::RoundRecord::Encode(best));
}

TEST(RoundRecorder, APlaybackFromAnotherStartOrWithAnotherPressPartsFromTheRecord) {
    std::string lastFile, bestFile;
    const std::vector<FinishedRound> rounds = RecordRounds(1, lastFile, bestFile);
    ASSERT_EQ(rounds.size(), 1u);
    game::RoundRecord otherStart = rounds[0].record;
    otherStart.random[0] ^= 1;
    game::RoundRecord otherPress = rounds[0].record;
    // A tap in mid-round moved onto the pause button: a tap on open water at a spree of 0 leaves
    // no trace in the round, but this one pauses it (the screen is 1080 × 2340 reference units).
    game::RoundRecord::Press& moved = otherPress.presses[otherPress.presses.size() / 2];
    moved.x = 8 * (1080 - 100);
    moved.y = 8 * (2340 - 100);
    {
        Session playback(1);
        playback.PlayBack(otherStart);
        EXPECT_NE(playback.recorder->Record().startHash, rounds[0].record.startHash);
    }
    {
        Session playback(1);
        playback.PlayBack(otherPress);
        // The edited round may end early, and a later recorded press start a round of the
        // player's own: the played-back round is the first one.
        const game::RoundRecord& played = playback.finished.empty() ? playback.recorder->Record() : playback.finished.front().record;
        EXPECT_EQ(played.startHash, rounds[0].record.startHash);
        EXPECT_NE(played.endHash, rounds[0].record.endHash);
    }
}

// The round's ticket: asked for as the menu shows, the round seeded from it before anything draws
// from the random source, and sent with the round's record, byte for byte, as the round's score.
// A round that ran faster than real time (as the autoplay runs here) cannot pass the service's
// check of the ticket, and goes without it.
TEST(RoundTickets, ARoundStartsFromItsTicketAndGoesToTheBoardAsItsRecordWithTheTicket) {
    const std::string ticket = "0123456789abcdef0123456789abcdef";
    const std::uint64_t seed = 9876543210123ull;
    for (const bool realTime : {true, false}) {
        SCOPED_TRACE(realTime ? "played in real time" : "played faster than real time");
        auto http = std::make_shared<testing_support::ScriptedHttpClient>();
        http->Answer("/ticket/", 200, ticket + "|" + std::to_string(seed) + "\n");
        Session session(5, http);
        if (realTime) {
            // A wall clock that keeps pace with the game's.
            session.recorder->wallClock = [&world = session.test.world] {
                using namespace std::chrono;
                return game::RoundTicket::Clock::time_point{hours(1000)} +
                       duration_cast<game::RoundTicket::Clock::duration>(duration<double>(world.Time()));
            };
        }
        session.Autoplay(1);
        ASSERT_EQ(session.finished.size(), 1u);
        session.test.RunFrames(2);
        const game::RoundRecord& record = session.finished[0].record;
        EXPECT_EQ(record.random, engine::Random(seed).GetState());
        const std::vector<testing_support::ScriptedHttpClient::Sent> posts = http->SentTo("/replay/");
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_NE(posts[0].url.find("/replay/N%2FA?round="), std::string::npos) << posts[0].url;
        EXPECT_EQ(posts[0].url.ends_with("&ticket=" + ticket), realTime) << posts[0].url;
        EXPECT_EQ(posts[0].url.find("ticket=") == std::string::npos, !realTime) << posts[0].url;
        EXPECT_TRUE(posts[0].body == game::RoundRecord::Encode(record));
        EXPECT_TRUE(http->SentTo("/add/").empty());
        // The post-round screen asks for the next round's ticket; the menu fetched the spare ones.
        EXPECT_EQ(http->SentTo("/ticket/").size() - http->SentTo("spare=1").size(), 2u);
        EXPECT_EQ(http->SentTo("/ticket/?spare=1").size(), game::SpareTickets::Kept);
    }
}

// Without a ticket (the service cannot be reached, or answers something else) the round is the
// one a game without a network plays, and goes without a ticket.
TEST(RoundTickets, WithoutATicketTheRoundPlaysOnTheSessionsOwnRandomSource) {
    std::string offlineRecord;
    {
        Session offline(5);
        offline.Autoplay(1);
        ASSERT_EQ(offline.finished.size(), 1u);
        offlineRecord = game::RoundRecord::Encode(offline.finished[0].record);
    }
    for (const long status : {0L, 503L, 200L}) {
        SCOPED_TRACE("ticket answered with " + std::to_string(status));
        auto http = std::make_shared<testing_support::ScriptedHttpClient>();
        http->Answer("/ticket/", status, "not a ticket\n");
        Session session(5, http);
        session.Autoplay(1);
        ASSERT_EQ(session.finished.size(), 1u);
        EXPECT_TRUE(game::RoundRecord::Encode(session.finished[0].record) == offlineRecord);
        ASSERT_EQ(http->SentTo("/replay/").size(), 1u);
        EXPECT_EQ(http->SentTo("/replay/")[0].url.find("ticket="), std::string::npos);
    }
}

// A ticket serves one round, and none once it is half a minute old.
TEST(RoundTickets, ATicketIsUsedOnceAndNotAtAllWhenItIsOld) {
    using namespace std::chrono_literals;
    const game::RoundTicket::Clock::time_point start{1000h};
    game::RoundTicket::Clock::time_point now = start;
    Session session(5);
    session.recorder->wallClock = [&now] { return now; };
    engine::World& world = session.test.world;
    EXPECT_TRUE(session.recorder->WantsTicket());
    session.recorder->TakeTicket({"0123456789abcdef0123456789abcdef", 77, start});
    EXPECT_FALSE(session.recorder->WantsTicket());
    now = start + 29s;
    world.LoadSceneNow(game::GameManager::RoundScene);
    EXPECT_EQ(session.recorder->Record().random, engine::Random(77).GetState());
    EXPECT_EQ(session.recorder->RoundTicketId(), "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(session.recorder->WantsTicket());

    world.LoadSceneNow(game::GameManager::MenuScene);
    world.LoadSceneNow(game::GameManager::RoundScene);
    EXPECT_EQ(session.recorder->RoundTicketId(), "");

    session.recorder->TakeTicket({"ffffffffffffffffffffffffffffffff", 78, now});
    now += 30s;
    EXPECT_TRUE(session.recorder->WantsTicket());
    world.LoadSceneNow(game::GameManager::MenuScene);
    world.LoadSceneNow(game::GameManager::RoundScene);
    EXPECT_EQ(session.recorder->RoundTicketId(), "");
    EXPECT_NE(session.recorder->Record().random, engine::Random(78).GetState());
}

// Offline, or with the board giving no ticket for the next round, a round is dealt from a spare
// ticket fetched before and kept in the data folder, and goes to the board with it.
TEST(RoundTickets, WithoutATicketForTheNextRoundTheRoundIsDealtFromASpareOne) {
    const std::string spare = "abcdefabcdefabcdefabcdefabcdef12";
    auto http = std::make_shared<testing_support::ScriptedHttpClient>();
    http->Answer("spare=1", 200, spare + "|4242\n");
    http->Answer("/ticket/", 503, "Busy\n");
    Session session(5, http);
    session.recorder->wallClock = [&world = session.test.world] {
        using namespace std::chrono;
        return game::RoundTicket::Clock::time_point{hours(1000)} +
               duration_cast<game::RoundTicket::Clock::duration>(duration<double>(world.Time()));
    };
    session.Autoplay(1);
    ASSERT_EQ(session.finished.size(), 1u);
    session.test.RunFrames(2);
    EXPECT_EQ(session.finished[0].record.random, engine::Random(4242).GetState());
    const std::vector<testing_support::ScriptedHttpClient::Sent> posts = http->SentTo("/replay/");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(posts[0].url.ends_with("&ticket=" + spare)) << posts[0].url;
    // The one used is gone from the file; the post-round screen fetched another.
    game::SpareTickets kept;
    kept.Load(session.test.world.DataDirectory());
    EXPECT_EQ(kept.Count(), game::SpareTickets::Kept);
}

// The day's round is every player's: dealt from the day's ticket and played on the day's screen
// whatever the device's, it meets the same sharks at the same places, so the same player's
// presses on a phone and on a tablet kill the same sharks and end in the same state. The device's
// screen comes back once it ends.
TEST(DailyRound, TheDaysRoundPlaysAlikeOnEveryScreenOnTheDaysScreen) {
    const std::string dailyTicket = "0123456789abcdef0123456789abcdef";
    const std::string nextTicket = "fedcba9876543210fedcba9876543210";
    struct Device {
        const char* shape;
        int width, height;
        engine::SafeAreaInsets safeArea;
    };
    const Device devices[] = {{"tall phone with a notch", 1170, 2532, {0, 141, 0, 102}}, {"tablet", 1536, 2048, {}}};
    std::vector<FinishedRound> rounds;
    for (const Device& device : devices) {
        SCOPED_TRACE(device.shape);
        Session session(5);
        engine::World& world = session.test.world;
        world.SetScreenSize(device.width, device.height);
        world.SetSafeArea(device.safeArea);
        testing_support::FakePresenter presenter(world);
        const game::RoundTicket::Clock::time_point start{std::chrono::hours(1000)};
        session.recorder->wallClock = [start, &world] {
            using namespace std::chrono;
            return start + duration_cast<game::RoundTicket::Clock::duration>(duration<double>(world.Time()));
        };
        session.recorder->TakeTicket({nextTicket, 78, start});
        session.recorder->TakeDailyTicket({{dailyTicket, 4711, start}, "2027-01-03"});
        bool heldInRound = false;
        session.recorder->onRoundFinished = [&](const game::RoundReport& report, const game::RoundRecord& record) {
            heldInRound = presenter.ScreenHeld() || heldInRound;
            session.finished.push_back({report.ToJson(), record});
        };
        session.StartAutoplay(1);
        ASSERT_TRUE(session.RunUntil([&] {
            heldInRound = heldInRound || (session.recorder->InRound() && presenter.ScreenHeld());
            return !session.finished.empty();
        }));
        const game::RoundRecord& record = session.finished[0].record;
        EXPECT_EQ(record.random, engine::Random(4711).GetState());
        EXPECT_TRUE(game::DailyRound::OnItsScreen(record));
        EXPECT_EQ(session.recorder->RoundDay(), "2027-01-03");
        EXPECT_EQ(session.recorder->RoundTicketId(), dailyTicket);
        EXPECT_TRUE(heldInRound) << "the presentation was not asked to hold the day's screen";
        EXPECT_FALSE(presenter.ScreenHeld());
        EXPECT_EQ(world.ScreenWidth(), device.width);
        EXPECT_EQ(world.ScreenHeight(), device.height);
        EXPECT_EQ(world.SafeArea(), device.safeArea);
        rounds.push_back(session.finished[0]);
    }
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ(rounds[0].line, rounds[1].line);
    EXPECT_GT(rounds[0].record.presses.size(), 3u);
    EXPECT_EQ(rounds[0].record.presses, rounds[1].record.presses);
    EXPECT_EQ(rounds[0].record.score, rounds[1].record.score);
    EXPECT_EQ(rounds[0].record.endHash, rounds[1].record.endHash);
    // And it plays back to its end on a screen of any shape.
    Session playback(1);
    playback.test.world.SetScreenSize(720, 1560);
    playback.PlayBack(rounds[0].record);
    ASSERT_EQ(playback.finished.size(), 1u);
    EXPECT_EQ(playback.finished[0].record.endHash, rounds[0].record.endHash);
}

}  // namespace

namespace {

// A round is paused from outside (a hidden page, the P key) and resumed, once by a tap on Resume
// and once from outside again: the record keeps the outside changes with the frames they came
// before, and the round plays back to the same end; without them it would not.
TEST(RoundRecorder, PausesFromOutsidePlayBackWhereTheyCame) {
    FinishedRound played;
    {
        Session session(5);
        engine::World& world = session.test.world;
        session.StartAutoplay(1);
        ASSERT_TRUE(session.RunUntil([&] { return session.recorder->InRound() && session.recorder->Record().FrameCount() >= 900; }));
        world.SetPaused(true);
        // The bot, back at the screen, taps Resume: a press, not a change from outside.
        ASSERT_TRUE(session.RunUntil([&] { return !world.Paused(); }));
        session.test.RunFrames(300);
        world.SetPaused(true);
        session.test.RunFrames(1);
        world.SetPaused(false);
        ASSERT_TRUE(session.RunUntil([&] { return !session.finished.empty(); }));
        played = session.finished.front();
    }
    const game::RoundRecord& original = played.record;
    ASSERT_EQ(original.pauses.size(), 3u);
    EXPECT_EQ(original.pauses[0], (game::RoundRecord::PauseChange{900, true}));
    EXPECT_TRUE(original.pauses[1].paused);
    EXPECT_EQ(original.pauses[2], (game::RoundRecord::PauseChange{original.pauses[1].frame + 1, false}));

    // Through the file, as a replay is watched or sent.
    const std::optional<game::RoundRecord> decoded = game::RoundRecord::Decode(game::RoundRecord::Encode(original));
    ASSERT_TRUE(decoded);
    {
        Session playback(1);
        playback.PlayBack(*decoded);
        ASSERT_EQ(playback.finished.size(), 1u);
        EXPECT_EQ(playback.finished.front().line, played.line);
        EXPECT_EQ(playback.finished.front().record.endHash, original.endHash);
        EXPECT_EQ(playback.finished.front().record.pauses, original.pauses);
    }
    game::RoundRecord withoutPauses = original;
    withoutPauses.pauses.clear();
    Session parted(1);
    parted.PlayBack(withoutPauses);
    EXPECT_NE(parted.recorder->Record().endHash, original.endHash);
}

TEST(RoundRecorder, ARoundKeepsItsReducedMotionAndPlaysBackTheSameWhateverThePlayerChoseSince) {
    game::RoundRecord record;
    {
        Session session(5);
        game::PlayerSettings::SetReducedMotion(session.test.world, true);
        session.Autoplay(1);
        ASSERT_EQ(session.finished.size(), 1u);
        record = session.finished[0].record;
    }
    EXPECT_TRUE(record.reducedMotion);

    std::vector<std::vector<std::uint64_t>> hashes;
    for (const bool playersChoice : {true, false}) {
        Session playback(1);
        game::PlayerSettings::SetReducedMotion(playback.test.world, playersChoice);
        hashes.push_back(playback.PlayBack(record));
        ASSERT_EQ(playback.finished.size(), 1u) << playersChoice;
        EXPECT_EQ(playback.finished[0].record.endHash, record.endHash);
    }
    EXPECT_EQ(hashes[0], hashes[1]);
    // The setting does shape the round: played with the camera free to shake, it parts.
    game::RoundRecord shaking = record;
    shaking.reducedMotion = false;
    Session playback(1);
    EXPECT_NE(playback.PlayBack(shaking), hashes[0]);
}

}  // namespace
