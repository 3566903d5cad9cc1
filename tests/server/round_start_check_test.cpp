// The board builds a round's start again from the record's choices and refuses any other: starts
// made up by a cheater's tool (edited, hashes and all written again) are refused before they are
// played and nothing is stored, while the game's own rounds, later ones and those after a revive
// or an advert among them, are stored.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>

#include "engine/storage/atomic_file.h"
#include "engine/ui/interface_motion_file.h"
#include "recorded_rounds.h"
#include "replay_verifier.h"
#include "sqlite_board_store.h"
#include "temporary_directory.h"

namespace chompstop::server::testing {
namespace {

using namespace std::chrono_literals;

class RoundStartCheckTest : public ::testing::Test {
protected:
    RoundStartCheckTest()
        : log_(std::tmpfile()),
          writer_(std::make_unique<SqliteBoardStore>(directory_.Path() / "board.sqlite3"), cache_, log_,
                  {64, 64, std::chrono::milliseconds(3600000)}),
          // Every third draw is a ticket's seed: the one the round in hand was dealt from.
          tickets_({}, [this] { return now_; }, [this, drawn = 0]() mutable { return ++drawn % 3 == 0 ? seed_ : drawn; }),
          replayer_(motions_, directory_.Path() / "scratch"),
          verifier_({.ticketRequired = true}, ReplayRules{}, replayer_, tickets_, cache_, writer_, log_) {
        std::string error;
        EXPECT_TRUE(engine::LoadInterfaceMotions(GameAssetsDirectory() + "/animation/interface_motion.json", motions_, error))
            << error;
    }

    // Sends the round on a ticket dealt from `seed`, issued as long before as the round lasted.
    Reply Send(const std::string& roundId, const std::string& bytes, std::uint64_t seed, const std::string& name = "Ann") {
        seed_ = seed;
        std::promise<std::string> code;
        writer_.RunOnStore([&](BoardStore* store) { code.set_value(tickets_.Issue(*store, "192.0.2.1").code); });
        const std::string ticket = code.get_future().get();
        if (const std::optional<game::RoundRecord> record = game::RoundRecord::Decode(bytes)) {
            now_ += std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::duration<double>(engine::Clock::TicksToSeconds(record->GameTicks()))) + 2s;
        }
        return verifier_.Verify({name, roundId, ticket, bytes, "192.0.2.1"});
    }

    TemporaryDirectory directory_;
    Log log_;
    BoardCache cache_;
    GroupCommitWriter writer_;
    TicketBook::Clock::time_point now_ = TicketBook::Clock::time_point(std::chrono::hours(500000));
    std::uint64_t seed_ = 0;
    TicketBook tickets_;
    engine::InterfaceMotions motions_;
    RoundReplayer replayer_;
    ReplayVerifier verifier_;
};

TEST_F(RoundStartCheckTest, AStartTheGameDoesNotMakeIsRefusedAndNothingIsStored) {
    // The second round of a session: the first one's game over, score and spree were there as
    // it began, and the game put them back.
    const std::string& real = RecordedRounds()[1];
    const std::uint64_t seed = DealingSeed(*game::RoundRecord::Decode(real), 11);
    ASSERT_NE(seed, 0u);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinite = std::numeric_limits<float>::infinity();
    using Record = game::RoundRecord;
    struct Case {
        const char* what;
        std::function<void(Record&)> change;
        const char* refusal;
    };
    const std::string start = "replay refused: the round does not begin as the game begins one: ";
    const std::string damaged = "replay refused: the record is damaged (";
    const std::vector<Case> cases = {
        {"an unlosable round", [](Record& r) { r.game.extraDifficulty = 0; }, "a difficulty growth out of its range"},
        {"a slower growth", [](Record& r) { r.game.extraDifficulty = 1.25f; }, "a difficulty growth of 1.25"},
        {"the pump's growth without its card", [](Record& r) { r.game.extraDifficulty = 2; }, "a difficulty growth of 2"},
        {"a score multiplier of 1000", [](Record& r) { r.game.scoreMult = 1000; }, "a score multiplier out of its range"},
        {"a score multiplier of 5", [](Record& r) { r.game.scoreMult = 5; }, "a score multiplier of 5"},
        {"a score of 2e9", [](Record& r) { r.game.localScore = 2'000'000'000; }, "a score out of its range"},
        {"a score carried in", [](Record& r) { r.game.localScore = 40'000; }, "a score of 40000"},
        {"a hit spree of 1e6", [](Record& r) { r.game.hitSpree = 1'000'000; }, "a hit spree of 1000000"},
        {"a difficulty of 100", [](Record& r) { r.game.difficultyMultiplier = 100; }, "a difficulty of 100"},
        {"a difficulty of NaN", [nan](Record& r) { r.game.difficultyMultiplier = nan; }, "a difficulty out of its range"},
        {"an infinite multiplier", [infinite](Record& r) { r.game.scoreMult = infinite; }, "a score multiplier out of its range"},
        {"a game over the game resets", [](Record& r) { r.game.gameover = true; }, "a game over flag set"},
        {"a revive the game resets", [](Record& r) { r.game.watchedVideo = true; }, "a revive flag set"},
        {"a gun the game takes away", [](Record& r) { r.gunActive = true; }, "a gun carried into the round"},
        {"the pump skin, not unlocked", [](Record& r) { r.skin = "PumpShark"; }, "the skin PumpShark comes with its card"},
        {"a skin above the level", [](Record& r) { r.skin = "GoldShark"; }, "the skin GoldShark opens at level 50"},
        {"a 16384 x 16384 screen", [](Record& r) { r.screenWidth = r.screenHeight = 16384; }, "a screen of a shape no device has"},
        {"insets wider than the screen", [](Record& r) { r.safeArea.left = r.screenWidth; }, "a safe area"},
    };
    for (const Case& forged : cases) {
        const std::string bytes = Forged(real, motions_, forged.change);
        const Reply reply = Send(std::string("forged-") + std::to_string(&forged - cases.data()) + "-round", bytes, seed);
        const bool fromReader = game::RoundRecord::Decode(bytes) == std::nullopt;
        EXPECT_EQ(reply.status, boost::beast::http::status::bad_request) << forged.what;
        EXPECT_EQ(reply.body.rfind((fromReader ? damaged : start) + forged.refusal, 0), 0u) << forged.what << ": " << reply.body;
    }
    EXPECT_EQ(cache_.Current()->entryCount, 0u) << "a forged start was stored";

    // The same round unedited is the game's own.
    EXPECT_EQ(Send("real-round", real, seed).body, "OK\n");
    EXPECT_EQ(cache_.Current()->entryCount, 1u);
}

TEST_F(RoundStartCheckTest, TheGamesOwnRoundsAreStored) {
    // A session's rounds one after another, the golden records (a round paused from outside, one
    // with an advert served after a revive's offer) and the frame benchmark's round, which
    // follows a revive's round.
    std::vector<std::pair<std::string, std::uint64_t>> rounds;
    for (const std::string& bytes : RecordedRounds()) rounds.emplace_back(bytes, 11);
    const std::string source = CHOMPSTOP_SOURCE_DIRECTORY;
    for (const char* file : {"/tests/game/replay/golden_records/advert.replay", "/tests/game/replay/golden_records/autoplay.replay",
                             "/tests/game/replay/golden_records/paused.replay"})
        rounds.emplace_back(engine::ReadWholeFile(source + file).value_or(""), 25);
    rounds.emplace_back(engine::ReadWholeFile(source + "/bench/fixtures/autoplay_round.replay").value_or(""), 10);
    int stored = 0;
    for (const auto& [bytes, sessionSeed] : rounds) {
        const std::optional<game::RoundRecord> record = game::RoundRecord::Decode(bytes);
        ASSERT_TRUE(record) << game::RoundRecord::Problem(bytes);
        const std::uint64_t seed = DealingSeed(*record, sessionSeed);
        ASSERT_NE(seed, 0u);
        const Reply reply = Send("honest-round-" + std::to_string(stored), bytes, seed, "Player " + std::to_string(stored));
        EXPECT_EQ(reply.body, "OK\n") << "round " << stored;
        ++stored;
    }
    EXPECT_EQ(cache_.Current()->entryCount, rounds.size());
}

}  // namespace
}  // namespace chompstop::server::testing
