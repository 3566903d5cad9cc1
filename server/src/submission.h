#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "game/highscores/board_name_rule.h"

namespace chompstop::server {

// One score sent by a player, already checked: the name can be written into a board line
// as it is, and the score fits the 32-bit field the game keeps it in.
class Submission {
public:
    static constexpr std::size_t maximumNameCharacters = game::BoardNameRule::MaximumCharacters;

    // Takes the two raw path segments of an add request. Returns the submission, or the
    // reason it was refused (for the 400 answer).
    static std::variant<Submission, std::string> Parse(std::string_view rawNameSegment,
                                                       std::string_view rawScoreSegment);

    // Takes the raw name segment alone (the replay request carries no score): the name as it is
    // stored, or the reason it was refused.
    struct ParsedName {
        std::string text;
        std::string problem;
    };
    static ParsedName ParseName(std::string_view rawNameSegment);

    // A round's id: what the game sends so that a score it sends again (after an answer that was
    // lost) is taken once. 8 to 64 letters, digits, '-' or '_'.
    static constexpr std::size_t minimumRoundIdLength = 8;
    static constexpr std::size_t maximumRoundIdLength = 64;

    // Reads the query of an add request (the text after '?', possibly empty). Only "round" is
    // read; other parameters are left alone, as they always were. Returns the round id (empty
    // when there is none) and, for a refused query, the reason (for the 400 answer).
    struct ParsedRoundId {
        std::string id;
        std::string problem;
    };
    static ParsedRoundId ParseRoundId(std::string_view query);

    Submission(std::string name, std::int32_t score, std::string roundId = {})
        : name_(std::move(name)), score_(score), roundId_(std::move(roundId)) {}
    // A verified round: the score its playback came to, and the record it was played from with
    // the fingerprint that tells the same round sent again under another id.
    // A daily round (`day`: days since 1970-01-01, UTC) goes to that day's board, never to the
    // main one.
    Submission(std::string name, std::int32_t score, std::string roundId, std::string replay,
               std::string replayFingerprint, std::optional<std::int32_t> day = std::nullopt)
        : name_(std::move(name)),
          score_(score),
          roundId_(std::move(roundId)),
          replay_(std::move(replay)),
          replayFingerprint_(std::move(replayFingerprint)),
          day_(day) {}

    const std::string& Name() const { return name_; }
    std::int32_t Score() const { return score_; }
    // Empty for a score sent without one; such scores are never taken as repeats.
    const std::string& RoundId() const { return roundId_; }
    // Empty for a score sent with the add request.
    const std::string& Replay() const { return replay_; }
    const std::string& ReplayFingerprint() const { return replayFingerprint_; }
    // The day whose board a daily round is on; nothing for the main board.
    const std::optional<std::int32_t>& Day() const { return day_; }
    // A verified round played on a spare ticket, offline: its wall time bounds it from below only,
    // and the board says so beside it.
    bool PlayedOffline() const { return playedOffline_; }
    void MarkPlayedOffline() { playedOffline_ = true; }

private:
    std::string name_;
    std::int32_t score_;
    std::string roundId_;
    std::string replay_;
    std::string replayFingerprint_;
    std::optional<std::int32_t> day_;
    bool playedOffline_ = false;
};

}  // namespace chompstop::server
