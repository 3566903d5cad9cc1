#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "game/replay/daily_round.h"
#include "game/replay/round_record.h"
#include "game/replay/round_report.h"
#include "game/replay/round_ticket.h"
#include "game/replay/spare_tickets.h"

namespace game {

class CameraFlash;

// Records every round as it is played (see RoundRecord) and tallies its report. It lives on a
// persistent object of its own, created before the scenes, and is no part of the simulation.
//
// A round begins when the round scene starts to be built: the recorder puts the long-lived objects
// into the state every round begins from (RoundStart), then notes the clock, the random source,
// the screen, the saved state and what the long-lived objects carry, and the state hash over all
// of that. Every frame after it adds the frame's length and its presses, if any, in
// eighths of a reference unit; a pause or resume from outside the round (World::InFrame) is noted
// with the frame from which it holds. The round ends when the post-round scene starts to be built; then
// the record gets the score and the final state hash, is handed to onRoundFinished with the
// report and, when `keepFiles` is set, is kept in the data directory as the last round and, if
// no kept round scored more, as the best one.
//
// To play a record back, give it to PlayBack before the round scene is loaded: at the start of
// the round the recorder puts that start back instead of noting it, and records the round again
// as it is played, so that the copy can be compared with the original. The record serves that
// one round; a played-back round is never kept as the last or the best one.
//
// The leaderboard service hands out round tickets (see RoundTicket); the recorder keeps the
// latest one it was given. A round that begins while it holds one younger than the ticket's
// lifetime seeds the world's random source from the ticket before noting the start, so that the
// record's random source is exactly that seed's, and the ticket goes with the round to the board.
// Without one the round goes on from the session's random source. The service takes a ticket
// only for a round that took at least its game time in real time; a round that ran faster (a tool
// stepping the clock) goes without its ticket, as a round played offline does.
class RoundRecorder : public engine::ComponentOf<RoundRecorder> {
public:
    static constexpr const char* LastRoundFileName = "/LastRound.replay";
    static constexpr const char* BestRoundFileName = "/BestRound.replay";

    // The session's seed, for the reports.
    std::uint64_t seed = 0;
    // The seed was given (--seed, the page's ?autoplay=SEED) to play a known game: no ticket is
    // asked for or used, and each round is dealt from the seed as the board deals one from a
    // ticket's (the first round from the seed itself, each next one from the seed plus the rounds
    // before it), so that a known round's start is known to the board as well.
    bool seedGiven = false;
    bool keepFiles = true;
    // When set, every round is also written to this directory as round-N.replay.
    std::string everyRoundDirectory;
    std::function<void(const RoundReport&, const RoundRecord&)> onRoundFinished;

    // The real time, for the age of a ticket.
    std::function<RoundTicket::Clock::time_point()> wallClock = [] { return RoundTicket::Clock::now(); };

    void PlayBack(RoundRecord record);
    // Whether a ticket is worth asking for: none is held, or the one held is too old to use.
    bool WantsTicket() const;
    // Keeps a ticket for the next round, in place of any held before.
    void TakeTicket(RoundTicket ticket);
    // Keeps a ticket for the day's round: the next round begun while it is fresh is the day's,
    // dealt from it and played on the day's screen (DailyRound), and the ticket for the next
    // round held meanwhile is kept for the round after. A round played back or begun when it is
    // no longer fresh drops it.
    void TakeDailyTicket(DailyTicket ticket);
    bool HoldsDailyTicket() const { return dailyTicket_.has_value(); }
    // The day ("YYYY-MM-DD") of the round being recorded (or the last one) when it was the day's
    // round; empty otherwise.
    const std::string& RoundDay() const { return roundDay_; }
    // Spare tickets (SpareTickets), for rounds begun without a fresh ticket for the next one.
    bool WantsSpareTicket();
    void TakeSpareTicket(RoundTicket ticket);
    std::size_t SpareTicketCount();
    // The id of the ticket the round being recorded (or the last one) started from; empty when it
    // played on the session's random source.
    const std::string& RoundTicketId() const { return roundTicketId_; }
    // Whether the last round was played, not played back, and its record plays back to its end:
    // only such a record stands for the round on the board.
    bool RoundSendable() const { return !inRound_ && roundsBegun_ > 0 && !playingBack_ && !unkept_; }
    // Whether the round being recorded (or the last one) was played back from a record.
    bool PlayingBack() const { return playingBack_; }
    // A tool that changes the round from outside the game (the autoplay's skin parade) calls
    // this: the record would not play back to the same end, so it is not kept.
    void LeaveRoundUnkept() { unkept_ = true; }
    bool InRound() const { return inRound_; }
    // The round being recorded, or the last one.
    const RoundRecord& Record() const { return record_; }
    const RoundReport& Report() const { return report_; }

    static std::string LastRoundPath(const engine::World& world);
    static std::string BestRoundPath(const engine::World& world);

protected:
    void OnCreate() override;
    // Paused frames are recorded too, with their presses: the tap on Resume is what ends a pause,
    // and a round played back pauses and resumes where it was played.
    bool RunsWhilePaused() const override { return true; }
    void OnFrame() override;

private:
    void SceneBuildStarting(int previous, int next);
    void PauseHeard(bool paused);
    void BeginRound();
    // The day's screen for the round, in place of the device's, until the round ends.
    void PinDailyScreen();
    void UnpinDailyScreen();
    void RestoreStart(const RoundRecord& start);
    void EndRound();
    void KeepFiles();
    void KillHeard(float timeToKill, bool clicked);
    void FillHeard(bool served);

    std::optional<RoundRecord> playBack_;
    std::optional<RoundTicket> ticket_;
    std::optional<DailyTicket> dailyTicket_;
    std::string roundDay_;
    // The device's screen while the day's round is played on its own.
    bool screenPinned_ = false;
    int deviceScreenWidth_ = 0, deviceScreenHeight_ = 0;
    engine::SafeAreaInsets deviceSafeArea_;
    SpareTickets spares_;
    bool sparesLoaded_ = false;
    SpareTickets& Spares();
    std::string roundTicketId_;
    RoundTicket::Clock::time_point roundTicketReceived_;
    // The round being recorded is a played-back one.
    bool playingBack_ = false;
    RoundRecord record_;
    RoundReport report_;
    bool inRound_ = false;
    bool unkept_ = false;
    int roundsBegun_ = 0;
    // The last press that killed a shark, until the next one (or the end) adds it to the report.
    bool killPressPending_ = false;
    std::uint64_t killPressFrame_ = 0;
    double killPressSeconds_ = 0;
    bool playStarted_ = false;
    double playStartedAt_ = 0;
    engine::Handle<CameraFlash> flash_;
    engine::Handle<engine::LocalAdvertService> fillsHeardFrom_;
    int lastFlashes_ = 0;
    bool lastGunActive_ = false;
};

}  // namespace game
