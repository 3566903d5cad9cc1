// The page's platform services: the browser's fetch for the leaderboard, its cryptographic source
// for seeds.
#include "engine/http/fetch_http_client.h"
#include "engine/platform/web/web_app.h"
#include "game/entry/platform_services.h"

namespace game {

std::shared_ptr<engine::HttpClient> MakeHttpClient(const GameOptions&) { return std::make_shared<engine::FetchHttpClient>(); }

unsigned long long EntropySeed() { return engine::platform::PageEntropy(); }

}  // namespace game
