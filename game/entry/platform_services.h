#pragma once

// What the shared setup (game_setup.h) takes from the platform it runs on. Each program is built
// with one source of these, which the build picks: native_services.cpp for the programs run on a
// machine, page_services.cpp for the page, node_services.cpp for the WebAssembly program run by
// Node.js.

#include <memory>

#include "engine/http/http_client.h"
#include "game/flow/command_line.h"

namespace game {

// The platform's HTTP client for the leaderboard; nullptr where the program talks to no one.
std::shared_ptr<engine::HttpClient> MakeHttpClient(const GameOptions& options);

// A seed from the platform's entropy: the operating system's natively, the browser's
// crypto.getRandomValues in the page.
unsigned long long EntropySeed();

}  // namespace game
