// The verifier's own rules, in the process: tickets on a clock the test sets, the tap limits on
// made-up rhythms, and the bounded queue.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "daily_deal.h"
#include "engine/ui/interface_motion_file.h"
#include "recorded_rounds.h"
#include "replay_verifier.h"
#include "sqlite_board_store.h"
#include "temporary_directory.h"

namespace chompstop::server::testing {
namespace {

using namespace std::chrono_literals;

// Time stands still until a test moves it. The source reads this object through its address, so
// the object must stay in place and outlive whatever holds the source.
struct FakeClock {
    TicketBook::Clock::time_point now = TicketBook::Clock::time_point(std::chrono::hours(500000));
    TicketBook::ClockSource Source() {
        return [this] { return now; };
    }
};

// A round of ten seconds at 60 Hz with presses at the given frames.
game::RoundRecord Tapped(const std::vector<std::uint32_t>& frames) {
    game::RoundRecord record;
    record.frames = {{engine::Clock::TicksPerSecond / 60, 600}};
    for (const std::uint32_t frame : frames) record.presses.push_back({frame, 0, 0});
    return record;
}

// The end frame is not included, and several fingers repeat the same frame. A step of 3 from 100
// to 106 with four fingers gives four presses at 100 and four at 103. The step must be above zero,
// or the loop would not end.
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
    // At 60 frames a second, a press every 5 frames makes 12 a second and every 3 makes 20. Pairs
    // every 6 frames also make 20 presses and pass, while pairs every 4 make 30 and do not.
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
    // There are no presses in this record, so the tap limits cannot be what refuses it.
    game::RoundRecord fast = Tapped({});
    fast.frames = {{engine::Clock::TicksPerSecond / 240, 100}, {engine::Clock::TicksPerSecond / 1000, 1}};
    EXPECT_EQ(rules.Check(fast).breach, ReplayRules::Breach::FrameLength);
}

TEST(ReplayRulesTest, SharksTappedDeadSoonerThanAPersonReactsAreCountedOnlyOnceThereAreEnough) {
    const ReplayRules rules;
    struct Case {
        const char* round;
        int quick;  // at 60 ms
        int human;  // at 300 ms
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"too few to judge, all quick", 29, 0, true},
        {"just enough, a quarter quick", 8, 24, false},
        {"a fifth quick is still a person", 20, 80, true},
        {"a perfect bot", 120, 2, false},
        {"a patient player", 1, 150, true},
    };
    for (const Case& round : cases) {
        game::RoundReport report;
        for (int press = 0; press < round.quick; ++press) report.AddKillPress(0.06);
        for (int press = 0; press < round.human; ++press) report.AddKillPress(0.3);
        const ReplayRules::Verdict verdict = rules.CheckPlayed(report);
        EXPECT_EQ(verdict.breach == ReplayRules::Breach::None, round.accepted) << round.round << ": " << verdict.reason;
        if (!round.accepted) {
            EXPECT_NE(verdict.reason.find("quick_kill_press_share allows 20 %"), std::string::npos);
        }
    }
    // The step holding 150 ms is not under it.
    game::RoundReport edge;
    for (int press = 0; press < 40; ++press) edge.AddKillPress(0.15);
    EXPECT_EQ(edge.KillPressesSoonerThan(150), 0);
    EXPECT_EQ(edge.KillPressesSoonerThan(160), 40);
}

TEST(VerificationBudgetTest, AnAddressSpendsItsShareOfCpuAndWaitsForItToRefill) {
    VerificationBudget budget(0.02, 0.25);
    const VerificationBudget::Clock::time_point start{};
    EXPECT_TRUE(budget.MayStart("192.0.2.1", start).granted);
    EXPECT_DOUBLE_EQ(budget.Remaining("192.0.2.1", start), 0.25);
    // One costly playback leaves the bucket in debt: 50 ms, 2.5 s of refill, and a second more.
    budget.Charge("192.0.2.1", 0.3, start);
    const VerificationBudget::Permission refused = budget.MayStart("192.0.2.1", start + 1s);
    EXPECT_FALSE(refused.granted);
    EXPECT_EQ(refused.retryAfter, 3s);
    EXPECT_TRUE(budget.MayStart("192.0.2.2", start + 1s).granted) << "other addresses are not held up";
    EXPECT_TRUE(budget.MayStart("192.0.2.1", start + 3s).granted);
    EXPECT_NEAR(budget.Remaining("192.0.2.1", start + 1h), 0.25, 1e-9) << "refilled no fuller than the burst";

    VerificationBudget off(0, 0);
    off.Charge("192.0.2.1", 100, start);
    EXPECT_TRUE(off.MayStart("192.0.2.1", start).granted);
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
        return {"Ann", std::move(round), std::move(ticket), RecordedRounds()[0], "192.0.2.1"};
    }

    // Members are built in this order, whatever the constructor lists: the directory, log and
    // cache come before the writer that uses them, and the clock before the tickets. They are
    // destroyed in reverse, so the directory goes last.
    TemporaryDirectory directory_;
    Log log_;
    BoardCache cache_;
    GroupCommitWriter writer_;
    FakeClock clock_;
    TicketBook tickets_;
    engine::InterfaceMotions motions_;
    RoundReplayer replayer_;
};

// The autoplay's rounds (--seed 11) are dealt from seeds 11, 12 and 13, as a board deals them.
TEST_F(ReplayVerifierTest, ARankedRoundIsDealtFromItsTicketAndArrivesInTimeForIt) {
    std::uint64_t seed = 11;
    TicketBook dealer({}, clock_.Source(), [&seed, drawn = 0]() mutable { return ++drawn % 3 == 0 ? seed : drawn; });
    ReplayVerifier verifier({.ticketRequired = true, .wallSlack = 60s, .pauseAllowance = 600s}, ReplayRules{}, replayer_,
                            dealer, cache_, writer_, log_);
    const auto issue = [&](TicketBook::Kind kind) {
        std::promise<std::string> code;
        writer_.RunOnStore([&](BoardStore* store) { code.set_value(dealer.Issue(*store, "192.0.2.1", kind).code); });
        return code.get_future().get();
    };
    const auto lasted = [](const std::string& bytes) {
        const game::RoundRecord record = *game::RoundRecord::Decode(bytes);
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::duration<double>(engine::Clock::TicksToSeconds(record.GameTicks())));
    };
    const std::string& first = RecordedRounds()[0];
    const auto send = [&](const std::string& round, const std::string& ticket, const std::string& bytes) {
        return verifier.Verify({"Ann", round, ticket, bytes, "192.0.2.1"});
    };
    const auto startsWith = [](const Reply& reply, const std::string& text) { return reply.body.rfind(text, 0) == 0; };

    EXPECT_TRUE(startsWith(send("no-ticket-round", "", first),
                           "replay refused: this board ranks only rounds played on a ticket it issued"));

    std::string ticket = issue(TicketBook::Kind::NextRound);
    clock_.now += lasted(first) - 1s;
    EXPECT_TRUE(startsWith(send("early-round", ticket, first), "replay refused: the round lasted"));

    // Slowed down: far more real time than game time, slack and pauses allow.
    ticket = issue(TicketBook::Kind::NextRound);
    clock_.now += lasted(first) + 61s;
    const Reply late = send("late-round", ticket, first);
    EXPECT_TRUE(startsWith(late, "replay refused: the round lasted")) << late.body;
    EXPECT_NE(late.body.find("ticket_slack_seconds 60"), std::string::npos) << late.body;

    seed = 99;
    ticket = issue(TicketBook::Kind::NextRound);
    clock_.now += lasted(first) + 1s;
    EXPECT_EQ(send("other-seed-round", ticket, first).body,
              "replay refused: the round was not dealt from its ticket's seed\n");

    seed = 11;
    ticket = issue(TicketBook::Kind::NextRound);
    clock_.now += lasted(first) + 1s;
    EXPECT_EQ(send("in-time-round", ticket, first).body, "OK\n");
    EXPECT_EQ(send("in-time-round", ticket, first).body, "OK\n");  // its answer was lost
    EXPECT_EQ(send("stolen-round", ticket, Edited(first, [](game::RoundRecord& record) {
                                                      record.frames.back().ticks += 1;
                                                      record.endHash ^= 1;
                                                  }))
                  .body,
              "replay refused: the round's ticket was used by another round\n");

    // A spare ticket's round was played offline, days later: bounded from below only.
    seed = 12;
    ticket = issue(TicketBook::Kind::Spare);
    clock_.now += 72h;
    EXPECT_EQ(send("offline-round", ticket, RecordedRounds()[1]).body, "OK\n");
    // The board says so: it cannot bound such a round by the time it took.
    EXPECT_NE(cache_.Current()->replaysBody.find("|offline-round|" + std::to_string(game::RoundRecord::SimulationVersion) + "|offline\n"),
              std::string::npos)
        << cache_.Current()->replaysBody;
    // A ticket for the next round is not kept that long.
    seed = 13;
    ticket = issue(TicketBook::Kind::NextRound);
    clock_.now += 25h;
    EXPECT_EQ(send("expired-round", ticket, RecordedRounds()[2]).body,
              "replay refused: the round's ticket is unknown or expired\n");
    EXPECT_EQ(cache_.Current()->entryCount, 1u);
}

// Every player of a day is dealt the same round: it ranks on that day's board only, sent on a
// daily ticket, within its day and the grace after it, and once.
TEST_F(ReplayVerifierTest, ADailyRoundRanksOnItsDaysBoardOnlyOnItsDailyTicketWithinItsDay) {
    const std::string secret(32, 'D');
    TicketBook book({}, clock_.Source(), {}, DailyDeal(secret));
    const DailyDeal::Day day = DailyDeal::DayOf(clock_.now);
    const std::string date = DailyDeal::DateOf(day);
    const std::string daily = RoundDealtFrom(DailyDeal(secret).Seed(day));
    ASSERT_FALSE(daily.empty());
    const auto lasted = [](const std::string& bytes) {
        const game::RoundRecord record = *game::RoundRecord::Decode(bytes);
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::duration<double>(engine::Clock::TicksToSeconds(record.GameTicks()))) + 1s;
    };
    // An open board (a round without a ticket is taken), whose daily boards close at midnight,
    // and one whose daily boards take rounds for a while after it.
    ReplayVerifier closing({.wallSlack = 60s, .pauseAllowance = 600s, .dailyGrace = 0s}, ReplayRules{}, replayer_, book,
                           cache_, writer_, log_);
    ReplayVerifier lenient({.wallSlack = 60s, .pauseAllowance = 600s, .dailyGrace = lasted(daily) + 60s},
                           ReplayRules{}, replayer_, book, cache_, writer_, log_);
    const auto issue = [&](TicketBook::Kind kind) {
        std::promise<std::string> code;
        writer_.RunOnStore([&](BoardStore* store) { code.set_value(book.Issue(*store, "192.0.2.1", kind).code); });
        return code.get_future().get();
    };
    const auto send = [](ReplayVerifier& verifier, const std::string& round, const std::string& ticket,
                         const std::string& bytes) { return verifier.Verify({"Ann", round, ticket, bytes, "192.0.2.1"}).body; };
    const std::string dailyOnly = "replay refused: this is the daily round of " + date +
                                  ", which ranks only on that day's board: send it with the daily ticket it was dealt on\n";

    EXPECT_EQ(send(closing, "ticketless-round", "", daily), dailyOnly);
    // Told so at once, however long the ticket has been out.
    std::string ticket = issue(TicketBook::Kind::NextRound);
    EXPECT_EQ(send(closing, "main-ticket-round", ticket, daily), dailyOnly);
    ticket = issue(TicketBook::Kind::Daily);
    clock_.now += lasted(RecordedRounds()[0]);
    EXPECT_EQ(send(closing, "main-round", ticket, RecordedRounds()[0]),
              "replay refused: the round was not dealt from its daily ticket's seed (the daily round of " + date +
                  "); a round for the main board is sent with a ticket for the next round\n");

    // The day's round played on a screen of the device's own shape meets other sharks than
    // everyone else's: however sound its record, the day's board does not take it.
    game::RoundRecord elsewhere = *game::RoundRecord::Decode(daily);
    elsewhere.screenWidth = 720;
    elsewhere.screenHeight = 1560;
    elsewhere.safeArea = {0, 40, 0, 60};
    Rehash(elsewhere, motions_);
    ticket = issue(TicketBook::Kind::Daily);
    clock_.now += lasted(daily);
    EXPECT_EQ(send(closing, "own-screen-round", ticket, game::RoundRecord::Encode(elsewhere)),
              "replay refused: the daily round of " + date +
                  " is played on a screen of 1080 x 1920 with no safe area, the same for every player, and this one "
                  "was played on 720 x 1560 with a safe area of 0, 40, 0, 60\n");

    // Begun a second before midnight and sent when it ended.
    const auto midnight = DailyDeal::StartOf(day + std::chrono::days(1));
    clock_.now = midnight - 1s;
    ticket = issue(TicketBook::Kind::Daily);
    clock_.now += lasted(daily);
    const std::string closed = send(closing, "late-round", ticket, daily);
    EXPECT_EQ(closed.rfind("replay refused: the daily ticket was for " + date + ", whose board closed at ", 0), 0u)
        << closed;
    EXPECT_NE(closed.find("(daily_grace_seconds 0)"), std::string::npos) << closed;
    clock_.now = midnight - 1s;
    ticket = issue(TicketBook::Kind::Daily);
    clock_.now += lasted(daily);
    EXPECT_EQ(send(lenient, "graced-round", ticket, daily), "OK\n");
    // The same round on a ticket of the next day, under another id.
    ticket = issue(TicketBook::Kind::Daily);
    clock_.now += lasted(daily);
    EXPECT_EQ(send(lenient, "copied-round", ticket, daily), "replay refused: this round was sent before\n");

    std::promise<std::pair<std::vector<BoardEntry>, std::vector<BoardEntry>>> boards;
    const auto dayNumber = static_cast<std::int32_t>(day.time_since_epoch().count());
    writer_.RunOnStore([&](BoardStore* store) {
        boards.set_value({store->DailyBest(dayNumber, 100), store->DailyBest(dayNumber + 1, 100)});
    });
    const auto [ofTheDay, ofTheNextDay] = boards.get_future().get();
    ASSERT_EQ(ofTheDay.size(), 1u);
    EXPECT_EQ(ofTheDay[0].name, "Ann");
    EXPECT_EQ(ofTheDay[0].score, game::RoundRecord::Decode(daily)->score);
    EXPECT_EQ(ofTheDay[0].replayRoundId, "graced-round");
    EXPECT_TRUE(ofTheNextDay.empty());
    EXPECT_EQ(cache_.Current()->entryCount, 0u);  // the main board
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
                                        rounds[index % rounds.size()], "192.0.2.1"};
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
        // The futures are taken before submitting, as the callback may answer from another thread
        // at any time.
        answers.push_back(promises[index].get_future());
        verifier.Submit(Request("queued-round-" + std::to_string(index)),
                        [&promises, index](Reply reply) { promises[index].set_value(std::move(reply)); });
    }
    int busy = 0;
    for (auto& answer : answers) {
        // Waiting for all four also checks that each request is answered, including those turned
        // away.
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
    // The CPU allowance is counted in the thread's CPU time, apart from the wall deadline: an
    // hour of wall time does not save a playback allowed none, and a generous allowance lets it
    // play to its end however long the wall clock says it took.
    EXPECT_EQ(replayer_.Play(cut, later, nullptr, 0.0).end, RoundReplayer::Outcome::End::OutOfCpuAllowance);
    EXPECT_EQ(replayer_.Play(cut, later, nullptr, 3600.0).end, RoundReplayer::Outcome::End::DidNotEnd);
    const std::atomic<bool> abandoned = true;
    EXPECT_EQ(replayer_.Play(whole, later, &abandoned).end, RoundReplayer::Outcome::End::Abandoned);
    // Idle frames after the round's end are not played at all.
    game::RoundRecord padded = whole;
    padded.frames.push_back({whole.frames.front().ticks, 100000});
    EXPECT_EQ(replayer_.Play(padded, later).end, RoundReplayer::Outcome::End::FramesAfterEnd);
}

TEST_F(ReplayVerifierTest, ACostlyRecordIsStoppedWhenItsSendersBudgetIsSpent) {
    ReplayVerifier verifier({.timeLimit = 3600000ms, .cpuSecondsPerSecond = 0.001, .cpuBurstSeconds = 0.5},
                            ReplayRules{}, replayer_, tickets_, cache_, writer_, log_);
    // Paused from outside for good after a few seconds, with a record's most frames: it would
    // play for seconds.
    ReplayVerifier::Request costly = Request("costly-round");
    costly.bytes = Edited(costly.bytes, [](game::RoundRecord& record) {
        record.pauses.push_back({200, true});
        std::erase_if(record.presses, [](const auto& press) { return press.frame >= 200; });
        std::erase_if(record.controlPresses, [](const auto& press) { return press.frame >= 200; });
        record.frames.push_back({engine::Clock::TicksPerSecond / 500, game::RoundRecord::MaxFrames - record.FrameCount()});
    });
    const Reply stopped = verifier.Verify(costly);
    EXPECT_EQ(stopped.status, boost::beast::http::status::too_many_requests) << stopped.body;
    EXPECT_EQ(stopped.body.rfind("replay refused: this address has used its share of verification time", 0), 0u);
    // The next from that address is not played at all; another address is not held up.
    std::promise<Reply> next;
    verifier.Submit(Request("next-round"), [&next](Reply reply) { next.set_value(std::move(reply)); });
    EXPECT_EQ(next.get_future().get().status, boost::beast::http::status::too_many_requests);
    // (The round's first hundred frames, its scene built: within half a second of CPU in any
    // build, a sanitizer's on a busy machine included; the costly record needs far more.)
    ReplayVerifier::Request elsewhere = Request("elsewhere-round");
    elsewhere.address = "192.0.2.9";
    elsewhere.bytes = Edited(elsewhere.bytes, [](game::RoundRecord& record) {
        const std::int64_t ticks = record.frames.front().ticks;
        record.frames = {{ticks, 100}};
        std::erase_if(record.presses, [](const auto& press) { return press.frame >= 100; });
        std::erase_if(record.controlPresses, [](const auto& press) { return press.frame >= 100; });
        std::erase_if(record.pauses, [](const auto& change) { return change.frame >= 100; });
    });
    EXPECT_EQ(verifier.Verify(elsewhere).body, "replay refused: the round does not end where the record does\n");
}

TEST_F(ReplayVerifierTest, StoppingWaitsForNoPlayback) {
    // The most frames a record may have, the round paused from outside for nearly all of them:
    // long to play, and a stop gives up on it with a 503 instead of playing it out.
    ReplayVerifier verifier({.workers = 1, .maxWaiting = 4, .timeLimit = 3600000ms}, ReplayRules{}, replayer_, tickets_,
                            cache_, writer_, log_);
    ReplayVerifier::Request request = Request("idle-tail-round");
    request.bytes = Edited(request.bytes, [](game::RoundRecord& record) {
        record.pauses.push_back({200, true});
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
