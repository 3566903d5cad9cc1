#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/http/http_client.h"

namespace engine {

// The desktop HTTP client: libcurl's multi interface, driven without blocking from Poll, so
// transfers advance on the game's own thread between frames. Needs libcurl (Debian
// libcurl4-openssl-dev). Only http and https addresses are followed, redirects are not, and every
// request has a time limit so that a dead server ends in an error rather than a wait for ever.
class CurlHttpClient : public HttpClient {
public:
    struct Settings {
        std::chrono::milliseconds timeout{10000};
        std::chrono::milliseconds connectTimeout{5000};
        // A file of certificates (PEM) that https servers are checked against instead of the
        // system's, for a board whose certificate no public authority signed; empty: the
        // system's. Servers are always checked; this only says against what.
        std::string certificateAuthorities;
    };

    CurlHttpClient() : CurlHttpClient(Settings{}) {}
    explicit CurlHttpClient(Settings settings);
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;
    ~CurlHttpClient() override;

    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> Post(const std::string& url, std::string body, const std::string& contentType) override;
    void Poll() override;

    // Blocks for at most `limit` until a transfer has something to do. For tools and tests that
    // run frames much faster than a network answers; the game itself never calls it.
    void WaitForActivity(std::chrono::milliseconds limit);
    // Transfers still running (abandoned ones included until the next Poll).
    std::size_t TransfersInFlight() const { return transfers_.size(); }

private:
    struct Transfer;

    // A GET, or a POST of *body when there is one.
    std::shared_ptr<HttpRequest> Start(const std::string& url, std::string* body, const std::string& contentType);
    void Finish(Transfer& transfer, int result);
    void Remove(std::size_t index);

    Settings settings_;
    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace engine
