/*
 * Fetches one round ticket over HTTP when the scene begins and gives it to the round recorder.
 * OnFirstFrame starts the routine only for a recorder that is not playing back and wants a ticket;
 * the address must be set by then, or the routine ends without a request. A failed request or an
 * unreadable answer hands the recorder nothing.
 */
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
    if (recorder && !recorder->PlayingBack() && recorder->WantsTicket()) StartRoutine("RequestTicket", RequestTicket());
}

engine::Routine RoundTicketRequest::RequestTicket() {
    engine::World& world = GetWorld();
    const engine::HttpService* service = world.FindFirst<engine::HttpService>();
    // Sharing ownership keeps the client alive across the frames the routine waits.
    const std::shared_ptr<engine::HttpClient> client = service ? service->client : nullptr;
    // A game without a network or a board simply plays its rounds on its own seed.
    if (!client || webURL.empty()) co_return;
    // The address carries the write code, so it is never written to the log.
    const std::shared_ptr<engine::HttpRequest> request = client->Get(webURL + privateCode + "/ticket/");
    // Polling before the test lets an answer that is already there be used without waiting a
    // frame.
    while (true) {
        client->Poll();
        if (request->IsDone()) break;
        co_await engine::WaitFrame{};
    }
    // Looked up again, since the recorder seen at the start may be gone after the wait.
    RoundRecorder* recorder = world.FindFirst<RoundRecorder>();
    if (!recorder) co_return;
    if (!request->Error().empty()) {
        world.GetLog().Info("No round ticket (" + request->Error() + "); the next round plays on the game's own seed");
        co_return;
    }
    std::optional<RoundTicket> ticket = RoundTicket::Parse(request->ResponseText(), recorder->wallClock());
    if (!ticket) {
        world.GetLog().Error("The leaderboard's round ticket could not be read; the next round plays on the game's own seed");
        co_return;
    }
    recorder->TakeTicket(std::move(*ticket));
}

}  // namespace game
