#include "game/highscores/round_ticket_request.h"

#include <memory>

#include "engine/core/world.h"
#include "engine/http/http_client.h"
#include "engine/http/http_service.h"
#include "game/replay/round_recorder.h"

namespace game {

void RoundTicketRequest::ApplySettings(const LeaderboardSettings& settings) {
    webURL = settings.webURL;
    privateCode = settings.privateCode;
}

void RoundTicketRequest::OnFirstFrame() {
    const RoundRecorder* recorder = GetWorld().FindFirst<RoundRecorder>();
    if (recorder && !recorder->PlayingBack() && !recorder->seedGiven) StartRoutine("KeepTickets", KeepTickets());
}

engine::Routine RoundTicketRequest::KeepTickets() {
    engine::World& world = GetWorld();
    const engine::HttpService* service = world.FindFirst<engine::HttpService>();
    const std::shared_ptr<engine::HttpClient> client = service ? service->client : nullptr;
    // A game without a network or a board simply plays its rounds on its own seed.
    if (!client || webURL.empty()) co_return;
    // While the scene lasts: a fresh ticket for the next round, and the spare ones topped up.
    for (;;) {
        bool askedForNext = false;
        for (std::size_t asked = 0; asked <= SpareTickets::Kept; ++asked) {
            RoundRecorder* recorder = world.FindFirst<RoundRecorder>();
            if (!recorder) co_return;
            const bool spare = askedForNext || !recorder->WantsTicket();
            if (spare && !recorder->WantsSpareTicket()) break;
            askedForNext = true;
            // The address carries the write code, so it is never written to the log.
            const std::shared_ptr<engine::HttpRequest> request =
                client->Get(webURL + privateCode + (spare ? "/ticket/?spare=1" : "/ticket/"));
            while (true) {
                client->Poll();
                if (request->IsDone()) break;
                co_await engine::WaitFrame{};
            }
            // A board that gives no spare tickets now is asked again at the next pass.
            if (!Take(*request, spare) && spare) break;
        }
        co_await engine::WaitSeconds{RoundTicket::RefreshSeconds};
    }
}

bool RoundTicketRequest::Take(const engine::HttpRequest& request, bool spare) {
    engine::World& world = GetWorld();
    RoundRecorder* recorder = world.FindFirst<RoundRecorder>();
    if (!recorder) return false;
    if (!request.Error().empty()) {
        if (!spare) {
            world.GetLog().Info("No round ticket (" + request.Error() +
                                "); the next round plays on a spare one or the game's own seed");
        }
        return false;
    }
    std::optional<RoundTicket> ticket = RoundTicket::Parse(request.ResponseText(), recorder->wallClock());
    if (!ticket) {
        world.GetLog().Error(
            "The leaderboard's round ticket could not be read; the next round plays on a spare one or the game's own seed");
        return false;
    }
    if (spare) {
        recorder->TakeSpareTicket(std::move(*ticket));
    } else {
        recorder->TakeTicket(std::move(*ticket));
    }
    return true;
}

}  // namespace game
