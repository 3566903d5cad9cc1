#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// One request as its sender sees it. The client fills it in when the transfer ends; the sender
// looks at it once per frame. A request that has failed is done with a non-empty error text; one
// the server refused keeps the server's answer too, which usually says why.
class HttpRequest {
public:
    bool IsDone() const { return done_; }
    // Empty unless the request failed (no connection, a time-out, an HTTP error status).
    const std::string& Error() const { return error_; }
    const std::string& ResponseText() const { return responseText_; }
    long StatusCode() const { return statusCode_; }

    // For clients.
    void Complete(long statusCode, std::string responseText) {
        statusCode_ = statusCode;
        responseText_ = std::move(responseText);
        done_ = true;
    }
    void Fail(std::string error, long statusCode = 0, std::string responseText = {}) {
        statusCode_ = statusCode;
        error_ = error.empty() ? std::string("request failed") : std::move(error);
        responseText_ = std::move(responseText);
        done_ = true;
    }

private:
    bool done_ = false;
    long statusCode_ = 0;
    std::string error_;
    std::string responseText_;
};

// The platform's HTTP client. Requests run in the background of the platform; nothing completes
// until Poll is called, which the sender does once per frame on the game's thread. A request whose
// every holder has let go is abandoned at the next Poll.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    // Starts a GET of `url`, with no body and no headers of the caller's own.
    virtual std::shared_ptr<HttpRequest> Get(const std::string& url) = 0;
    // Starts a POST of `body` (sent byte for byte, with `contentType` as its Content-Type) to `url`.
    virtual std::shared_ptr<HttpRequest> Post(const std::string& url, std::string body, const std::string& contentType) = 0;
    // Moves the transfers on and completes the finished ones. Never blocks.
    virtual void Poll() = 0;

    // `text` as one URL path segment: every byte but letters, digits and "-._~" becomes %XX, so a
    // "/" cannot add a segment ("N/A" gives "N%2FA"). A segment of dots only has its dots escaped
    // too, since "." and ".." would otherwise be taken as steps up and down the path.
    static std::string EscapePathSegment(std::string_view text);
};

}  // namespace engine
