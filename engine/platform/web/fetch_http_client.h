#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/http/http_client.h"

namespace engine::platform {

// The browser's HTTP client, on Emscripten's fetch (the page's own request machinery, so the
// browser's rules for origins apply: the game talks to the origin that served it). Answers
// arrive between frames and are handed to their requests at the next Poll.
//
// A request that its holders let go is not cancelled in the browser (Emscripten 3.1.6 cannot
// abort a transfer without its late answer writing into freed memory); its answer is dropped when
// it comes, and the time limit bounds how long that takes.
class FetchHttpClient : public HttpClient {
public:
    explicit FetchHttpClient(unsigned long timeoutMilliseconds = 10000) : timeout_(timeoutMilliseconds) {}
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;
    ~FetchHttpClient() override;

    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> Post(const std::string& url, std::string body, const std::string& contentType) override;
    void Poll() override;
    std::size_t TransfersInFlight() const { return transfers_.size(); }

    struct Transfer;

private:
    // A GET, or a POST of *body when there is one.
    std::shared_ptr<HttpRequest> Start(const std::string& url, std::string* body, const std::string& contentType);

    unsigned long timeout_;
    std::vector<Transfer*> transfers_;
};

}  // namespace engine::platform
