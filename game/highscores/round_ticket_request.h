#pragma once

#include <string>

#include "engine/core/component.h"
#include "game/highscores/leaderboard_settings.h"

namespace game {

// Asks the leaderboard service for a round ticket (GET <webURL><privateCode>/ticket/) as its
// scene begins, when the round recorder holds none that it could use, and hands the answer to the
// recorder for the next round. Without an answer (offline, the service down, or one that gives no
// tickets) the next round plays on the session's random source, and the next scene that holds one
// of these asks again. The menu and the post-round scene each hold one.
class RoundTicketRequest : public engine::ComponentOf<RoundTicketRequest> {
public:
    // The write code, carried by the request. Never logged.
    std::string privateCode;
    // The service's base address, ending with "/lb/".
    std::string webURL;

    void ApplySettings(const LeaderboardSettings& settings);

    engine::Routine RequestTicket();

protected:
    void OnFirstFrame() override;
};

}  // namespace game
