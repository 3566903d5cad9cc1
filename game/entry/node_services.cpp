// The platform services of the WebAssembly program for Node.js, which plays recorded rounds only:
// no HTTP client, and the runtime's own entropy (Node's crypto behind std::random_device).
#include <random>

#include "game/entry/platform_services.h"

namespace game {

std::shared_ptr<engine::HttpClient> MakeHttpClient(const GameOptions&) { return nullptr; }

unsigned long long EntropySeed() {
    std::random_device device;
    return (static_cast<unsigned long long>(device()) << 32) ^ device();
}

}  // namespace game
