#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/http/http_client.h"
#include "game/highscores/leaderboard_settings.h"

namespace game {

// Asks the leaderboard service for a round ticket (GET <webURL><privateCode>/ticket/) as its
// scene begins, and again while the scene lasts whenever the round recorder holds none it could
// use, and hands the answer to the recorder for the next round; it also tops up the recorder's
// spare tickets (GET .../ticket/?spare=1) for rounds played offline. Without an answer (offline,
// the service down, or one that gives no tickets) the next round plays on a spare ticket or, with
// none left, on the session's random source. The menu and the post-round scene each hold one.
class RoundTicketRequest : public engine::ComponentOf<RoundTicketRequest> {
public:
    // The write code, carried by the request. Never logged.
    std::string privateCode;
    // The service's base address, ending with "/lb/".
    std::string webURL;

    void ApplySettings(const LeaderboardSettings& settings);

    engine::Routine KeepTickets();

protected:
    void OnFirstFrame() override;

private:
    // Hands the answer to the recorder; false when it holds no ticket.
    bool Take(const engine::HttpRequest& request, bool spare);
};

}  // namespace game
