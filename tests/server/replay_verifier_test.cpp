// The verifier's own rules, in the process: tickets on a clock the test sets, the tap limits on
// made-up rhythms, and the bounded queue.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "engine/ui/interface_motion_file.h"
#include "recorded_rounds.h"
#include "replay_verifier.h"
#include "sqlite_board_store.h"
#include "temporary_directory.h"

namespace chompstop::server::testing {
namespace {

using namespace std::chrono_literals;

struct FakeClock {
    TicketBook::Clock::time_point now = TicketBook::Clock::time_point(std::chrono::hours(500000));
    TicketBook::ClockSource Source() {
        return [this] { return now; };
    }
};

TEST(TicketBookTest, ATicketServesOneRoundForADayAndTheOldestGoFirst) {
    FakeClock clock;
    TicketBook book({.maxTickets = 3, .maxTicketsPerAddress = 2, .lifetime = 24h}, clock.Source());
    const TicketBook::Ticket ticket = book.Issue("192.0.2.1");
    EXPECT_TRUE(TicketBook::IsWellFormed(ticket.code));
    EXPECT_EQ(book.Claim(ticket.code, "round-a").claim, TicketBook::Claim::Granted);
    // The same round again (its answer was lost), then another round.
    EXPECT_EQ(book.Claim(ticket.code, "round-a").claim, TicketBook::Claim::Granted);
    EXPECT_EQ(book.Claim(ticket.code, "round-b").claim, TicketBook::Claim::UsedByAnotherRound);

    const TicketBook::Ticket kept = book.Issue("192.0.2.2");
    clock.now += 23h;
    EXPECT_EQ(book.Claim(kept.code, "round-c").ticket.seed, kept.seed);
    clock.now += 1h;
    EXPECT_EQ(book.Claim(kept.code, "round-c").claim, TicketBook::Claim::Unknown);

    // Two per address: a third drops that address's oldest; the book's bound drops the oldest of all.
    const TicketBook::Ticket first = book.Issue("192.0.2.3");
    const TicketBook::Ticket second = book.Issue("192.0.2.3");
    const TicketBook::Ticket third = book.Issue("192.0.2.3");
    EXPECT_EQ(book.Claim(first.code, "round-d").claim, TicketBook::Claim::Unknown);
    EXPECT_EQ(book.Claim(second.code, "round-e").claim, TicketBook::Claim::Granted);
    book.Issue("192.0.2.4");
    book.Issue("192.0.2.5");
    EXPECT_EQ(book.Claim(second.code, "round-e").claim, TicketBook::Claim::Unknown);
    EXPECT_EQ(book.Claim(third.code, "round-f").claim, TicketBook::Claim::Granted);
    EXPECT_EQ(book.Size(), 3u);
}

// A round of ten seconds at 60 Hz with presses at the given frames.
game::RoundRecord Tapped(const std::vector<std::uint32_t>& frames) {
    game::RoundRecord record;
    record.frames = {{engine::Clock::TicksPerSecond / 60, 600}};
    for (const std::uint32_t frame : frames) record.presses.push_back({frame, 0, 0});
    return record;
}

std::vector<std::uint32_t> Every(std::uint32_t frames, std::uint32_t from, std::uint32_t to, int fingers = 1) {
    std::vector<std::uint32_t> presses;
    for (std::uint32_t frame = from; frame < to; frame += frames)
        for (int finger = 0; finger < fingers; ++finger) presses.push_back(frame);
    return presses;
}

TEST(ReplayRulesTest, PeopleTapAsFastAsTheyCanButNoFaster) {
    const ReplayRules rules;
    struct Case {
        const char* rhythm;
        std::vector<std::uint32_t> presses;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"one finger, 12 a second", Every(5, 0, 600), true},
        {"two thumbs alternating, 20 a second", Every(3, 0, 600), true},
        {"two thumbs landing together, 15 pairs a second", Every(4, 0, 600, 2), false},
        {"two thumbs landing together, 10 pairs a second", Every(6, 0, 600, 2), true},
        {"a press every frame for a second", Every(1, 100, 160), false},
        {"four fingers at once, twice in a tenth", Every(3, 100, 106, 4), false},
    };
    for (const Case& rhythm : cases) {
        const ReplayRules::Verdict verdict = rules.Check(Tapped(rhythm.presses));
        EXPECT_EQ(verdict.breach == ReplayRules::Breach::None, rhythm.accepted) << rhythm.rhythm << ": " << verdict.reason;
    }
    game::RoundRecord fast = Tapped({});
    fast.frames = {{engine::Clock::TicksPerSecond / 240, 100}, {engine::Clock::TicksPerSecond / 1000, 1}};
    EXPECT_EQ(rules.Check(fast).breach, ReplayRules::Breach::FrameLength);
}

class ReplayVerifierTest : public ::testing::Test {
protected:
    ReplayVerifierTest()
        : log_(std::tmpfile()),
          writer_(std::make_unique<SqliteBoardStore>(directory_.Path() / "board.sqlite3"), cache_, log_,
                  {64, 64, std::chrono::milliseconds(3600000)}),
          tickets_({}, clock_.Source()),
          replayer_(motions_, directory_.Path() / "scratch") {
        std::string error;
        EXPECT_TRUE(engine::LoadInterfaceMotions(GameAssetsDirectory() + "/animation/interface_motion.json", motions_, error))
            << error;
    }

    ReplayVerifier::Request Request(std::string round, std::string ticket = {}) const {
        return {"Ann", std::move(round), std::move(ticket), RecordedRounds()[0]};
    }

    TemporaryDirectory directory_;
    Log log_;
    BoardCache cache_;
    GroupCommitWriter writer_;
    FakeClock clock_;
    TicketBook tickets_;
    engine::InterfaceMotions motions_;
    RoundReplayer replayer_;
};

TEST_F(ReplayVerifierTest, ARoundMustTakeAsLongSinceItsTicketAsItLastedInTheGame) {
    ReplayVerifier verifier({}, ReplayRules{}, replayer_, tickets_, cache_, writer_, log_);
    const game::RoundRecord record = *game::RoundRecord::Decode(RecordedRounds()[0]);
    std::int64_t ticks = 0;
    for (const auto& run : record.frames) ticks += run.ticks * run.count;
    const auto lasted = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::duration<double>(engine::Clock::TicksToSeconds(ticks)));

    const std::string early = tickets_.Issue("192.0.2.1").code;
    clock_.now += lasted - 1s;
    EXPECT_EQ(verifier.Verify(Request("early-round", early)).body.rfind("replay refused: the round lasted", 0), 0u);

    // In time, the ticket's seed is the next check: this round was dealt from the autoplay's own.
    const std::string inTime = tickets_.Issue("192.0.2.1").code;
    clock_.now += lasted + 1s;
    const Reply answer = verifier.Verify(Request("in-time-round", inTime));
    EXPECT_EQ(answer.status, boost::beast::http::status::bad_request);
    EXPECT_EQ(answer.body, "replay refused: the round was not dealt from its ticket's seed\n");

    // Without a ticket the round is played and stored.
    EXPECT_EQ(verifier.Verify(Request("offline-round")).status, boost::beast::http::status::ok);
    EXPECT_EQ(cache_.Current()->body, "Ann|" + std::to_string(record.score) + "\n");
}

TEST_F(ReplayVerifierTest, RoundsPlayedAtTheSameTimeEachPlayToTheirOwnEnd) {
    // Worlds on several threads at once share nothing: each round verifies as it would alone.
    ReplayVerifier verifier({.workers = 3, .maxWaiting = 16, .timeLimit = 60000ms}, ReplayRules{}, replayer_,
                            tickets_, cache_, writer_, log_);
    const std::vector<std::string>& rounds = RecordedRounds();
    std::vector<std::promise<Reply>> promises(2 * rounds.size());
    for (std::size_t index = 0; index < promises.size(); ++index) {
        // Each round twice under two names: the copy is refused only once the first is stored,
        // so the two play side by side.
        ReplayVerifier::Request request{"Player" + std::to_string(index), "parallel-round-" + std::to_string(index), {},
                                        rounds[index % rounds.size()]};
        verifier.Submit(std::move(request), [&promises, index](Reply reply) { promises[index].set_value(std::move(reply)); });
    }
    for (std::size_t index = 0; index < promises.size(); ++index) {
        const Reply reply = promises[index].get_future().get();
        EXPECT_TRUE(reply.body == "OK\n" || reply.body == "replay refused: this round was sent before\n")
            << index << ": " << reply.body;
    }
}

TEST_F(ReplayVerifierTest, ReplaysBeyondTheQueueAreAnsweredBusy) {
    ReplayVerifier verifier({.workers = 1, .maxWaiting = 1, .timeLimit = 5000ms}, ReplayRules{}, replayer_, tickets_,
                            cache_, writer_, log_);
    std::vector<std::future<Reply>> answers;
    std::vector<std::promise<Reply>> promises(4);
    for (std::size_t index = 0; index < promises.size(); ++index) {
        answers.push_back(promises[index].get_future());
        verifier.Submit(Request("queued-round-" + std::to_string(index)),
                        [&promises, index](Reply reply) { promises[index].set_value(std::move(reply)); });
    }
    int busy = 0;
    for (auto& answer : answers) {
        const Reply reply = answer.get();
        if (reply.status == boost::beast::http::status::service_unavailable) ++busy;
    }
    // One replay at work and one waiting at most: of four sent at once, two or more are turned away.
    EXPECT_GE(busy, 2);
}

TEST_F(ReplayVerifierTest, ARandomStateOfZerosIsRefusedBeforeAnyPlayback) {
    // On it the random source gives 0 for ever, and a playback would never end.
    ReplayVerifier verifier({.workers = 1, .maxWaiting = 1, .timeLimit = 3600000ms}, ReplayRules{}, replayer_, tickets_,
                            cache_, writer_, log_);
    ReplayVerifier::Request request = Request("zero-state-round");
    request.bytes = Edited(request.bytes, [](game::RoundRecord& record) { record.random = {0, 0, 0, 0}; });
    const Reply answer = verifier.Verify(request);
    EXPECT_EQ(answer.status, boost::beast::http::status::bad_request);
    EXPECT_EQ(answer.body, "replay refused: the record is damaged (a random state the generator cannot hold)\n");
}

TEST_F(ReplayVerifierTest, APlaybackRunsNoFramePastItsDeadlineNorOnceAbandoned) {
    const game::RoundRecord whole = *game::RoundRecord::Decode(RecordedRounds()[0]);
    // The round's first hundred frames: fewer than it takes to end, so played in full time they
    // come to a round that did not end, and past the deadline not one of them is run.
    game::RoundRecord cut = whole;
    cut.frames.clear();
    for (std::uint32_t frame = 0; frame < 100; ++frame) cut.AddFrame(whole.frames.front().ticks);
    const auto later = std::chrono::steady_clock::now() + 1h;
    EXPECT_EQ(replayer_.Play(cut, later).end, RoundReplayer::Outcome::End::DidNotEnd);
    EXPECT_EQ(replayer_.Play(cut, std::chrono::steady_clock::now() - 1ms).end, RoundReplayer::Outcome::End::TimedOut);
    const std::atomic<bool> abandoned = true;
    EXPECT_EQ(replayer_.Play(whole, later, &abandoned).end, RoundReplayer::Outcome::End::Abandoned);
}

TEST_F(ReplayVerifierTest, StoppingWaitsForNoPlayback) {
    // The most frames a record may have, idle after the round's end: long to play, and a stop
    // gives up on it with a 503 instead of playing it out.
    ReplayVerifier verifier({.workers = 1, .maxWaiting = 4, .timeLimit = 3600000ms}, ReplayRules{}, replayer_, tickets_,
                            cache_, writer_, log_);
    ReplayVerifier::Request request = Request("idle-tail-round");
    request.bytes = Edited(request.bytes, [](game::RoundRecord& record) {
        record.frames.push_back({engine::Clock::TicksPerSecond / 60, game::RoundRecord::MaxFrames - record.FrameCount()});
    });
    std::promise<Reply> answered;
    verifier.Submit(request, [&answered](Reply reply) { answered.set_value(std::move(reply)); });
    verifier.Stop();
    const Reply answer = answered.get_future().get();
    EXPECT_EQ(answer.status, boost::beast::http::status::service_unavailable);
    EXPECT_EQ(answer.body, "The service is stopping; send the round again shortly.\n");
    // Nothing is played once stopped.
    std::promise<Reply> late;
    verifier.Submit(Request("late-round"), [&late](Reply reply) { late.set_value(std::move(reply)); });
    EXPECT_EQ(late.get_future().get().status, boost::beast::http::status::service_unavailable);
}

}  // namespace
}  // namespace chompstop::server::testing
