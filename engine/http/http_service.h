#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/http/http_client.h"

namespace engine {

// Holds the platform's HTTP client in a scene, so that components that talk to a web service find
// it by scene search. The program puts one on a persistent object at start (a desktop build gives
// it a CurlHttpClient); with none, web requests are not made and their senders log the failure.
// Copies share the client.
class HttpService : public ComponentOf<HttpService> {
public:
    std::shared_ptr<HttpClient> client;
};

}  // namespace engine
