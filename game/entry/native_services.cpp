// The platform services of the programs run on a machine: libcurl for the leaderboard, the
// operating system's entropy.
#include <random>
#include <utility>

#include "engine/http/curl_http_client.h"
#include "game/entry/platform_services.h"

namespace game {

std::shared_ptr<engine::HttpClient> MakeHttpClient(const GameOptions& options) {
    engine::CurlHttpClient::Settings http;
    http.certificateAuthorities = options.certificateAuthorities;
    return std::make_shared<engine::CurlHttpClient>(std::move(http));
}

unsigned long long EntropySeed() {
    std::random_device device;
    return (static_cast<unsigned long long>(device()) << 32) ^ device();
}

}  // namespace game
