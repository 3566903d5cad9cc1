/*
 * Runs GET and POST requests through Emscripten's fetch and passes their answers on when polled.
 * Starting one creates a transfer that is both listed by the client and given to the browser as
 * user data. The callback only stores the outcome there; the request itself is completed or failed
 * in Poll, which then frees the transfer. Until its callback has run, a transfer must stay
 * allocated, even if its request or the client is gone.
 */
#include "engine/platform/web/fetch_http_client.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

namespace engine::platform {

struct FetchHttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    bool finished = false;
    // Set when the client is gone before the answer: the answer then frees the transfer.
    bool orphaned = false;
    long status = 0;
    std::string body;
    std::string error;
    // A POST's body and its headers ("Content-Type", type, end), kept until the answer.
    std::string requestBody;
    std::string contentType;
    const char* headers[3] = {};
};

namespace {

using Transfer = FetchHttpClient::Transfer;

// Shared end of both callbacks. An HTTP error keeps its body as well: a 404 with a page stores
// status 404, the page and "HTTP status 404", while status 0 means that no answer came.
void Finished(emscripten_fetch_t* fetch, bool success) {
    auto* transfer = static_cast<Transfer*>(fetch->userData);
    transfer->finished = true;
    transfer->status = fetch->status;
    if (fetch->data && fetch->numBytes > 0) transfer->body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    if (!success) {
        transfer->error = fetch->status == 0 ? std::string("no connection or no answer in time")
                                             : "HTTP status " + std::to_string(fetch->status);
    }
    // Closing frees the fetch and its data, so status and body are copied out before this.
    emscripten_fetch_close(fetch);
    if (transfer->orphaned) delete transfer;
}

void Succeeded(emscripten_fetch_t* fetch) { Finished(fetch, true); }
void Failed(emscripten_fetch_t* fetch) { Finished(fetch, false); }

}  // namespace

// Answers not yet polled are dropped, and requests still waiting are neither completed nor failed
// by this client.
FetchHttpClient::~FetchHttpClient() {
    for (Transfer* transfer : transfers_) {
        if (transfer->finished) delete transfer;
        else transfer->orphaned = true;
    }
}

std::shared_ptr<HttpRequest> FetchHttpClient::Get(const std::string& url) { return Start(url, nullptr, {}); }

std::shared_ptr<HttpRequest> FetchHttpClient::Post(const std::string& url, std::string body, const std::string& contentType) {
    return Start(url, &body, contentType);
}

std::shared_ptr<HttpRequest> FetchHttpClient::Start(const std::string& url, std::string* body, const std::string& contentType) {
    auto request = std::make_shared<HttpRequest>();
    auto* transfer = new Transfer;
    transfer->request = request;
    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    if (body) {
        std::strcpy(attributes.requestMethod, "POST");
        // The body moves into the transfer before its address is taken: fetch reads the caller's
        // buffer without copying it, and it must outlast this call.
        transfer->requestBody = std::move(*body);
        transfer->contentType = contentType;
        transfer->headers[0] = "Content-Type";
        transfer->headers[1] = transfer->contentType.c_str();
        attributes.requestHeaders = transfer->headers;
        attributes.requestData = transfer->requestBody.data();
        attributes.requestDataSize = transfer->requestBody.size();
    } else {
        std::strcpy(attributes.requestMethod, "GET");
    }
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = timeout_;
    attributes.userData = transfer;
    attributes.onsuccess = Succeeded;
    attributes.onerror = Failed;
    transfers_.push_back(transfer);
    if (!emscripten_fetch(&attributes, url.c_str())) {
        // A refused start is marked as finished with status 0, so the caller still gets a request
        // and the next Poll fails it.
        transfer->finished = true;
        transfer->error = "the browser refused the request";
    }
    return request;
}

void FetchHttpClient::Poll() {
    // The predicate frees what it removes, which works because erase_if applies it once to each
    // element.
    std::erase_if(transfers_, [](Transfer* transfer) {
        // Abandoned by every holder: nobody waits for it any more.
        if (transfer->request && transfer->request.use_count() == 1) transfer->request.reset();
        // An unfinished transfer stays listed even without a request, since the callback will
        // still write to it.
        if (!transfer->finished) return false;
        if (transfer->request) {
            // An empty error is what marks success.
            if (transfer->error.empty()) transfer->request->Complete(transfer->status, std::move(transfer->body));
            else transfer->request->Fail(std::move(transfer->error), transfer->status, std::move(transfer->body));
        }
        delete transfer;
        return true;
    });
}

}  // namespace engine::platform
