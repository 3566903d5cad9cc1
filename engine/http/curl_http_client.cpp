#include "engine/http/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <utility>

namespace engine {

// Lives behind a unique_ptr because curl keeps raw pointers to body, requestBody and errorText;
// these must not move when the vector grows or erases.
struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    // The sender's request; when every sender has let go the transfer is abandoned.
    std::weak_ptr<HttpRequest> request;
    std::string body;
    // A POST's body and headers, which curl reads while the transfer runs.
    std::string requestBody;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

CURLM* AsMulti(void* multi) { return static_cast<CURLM*>(multi); }

// Curl calls this for each chunk received. Any return value other than the number of bytes offered
// would make it abort the transfer.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

}  // namespace

CurlHttpClient::CurlHttpClient(Settings settings) : settings_(std::move(settings)) {
    // curl counts its global initialisations, so each client may take and release one.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

// Easy handles have to leave the multi handle before it is cleaned up, so the transfers go first.
CurlHttpClient::~CurlHttpClient() {
    while (!transfers_.empty()) Remove(transfers_.size() - 1);
    if (multi_) curl_multi_cleanup(AsMulti(multi_));
    curl_global_cleanup();
}

std::shared_ptr<HttpRequest> CurlHttpClient::Get(const std::string& url) { return Start(url, nullptr, {}); }

std::shared_ptr<HttpRequest> CurlHttpClient::Post(const std::string& url, std::string body, const std::string& contentType) {
    return Start(url, &body, contentType);
}

std::shared_ptr<HttpRequest> CurlHttpClient::Start(const std::string& url, std::string* body, const std::string& contentType) {
    auto request = std::make_shared<HttpRequest>();
    auto transfer = std::make_unique<Transfer>();
    transfer->easy = multi_ ? curl_easy_init() : nullptr;
    if (!transfer->easy) {
        request->Fail("the HTTP client could not start a request");
        return request;
    }
    CURL* easy = transfer->easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    if (body) {
        transfer->requestBody = std::move(*body);
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->requestBody.size()));
        transfer->headers = curl_slist_append(transfer->headers, ("Content-Type: " + contentType).c_str());
        // Without this curl waits up to a second for the server's go-ahead before a larger body.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeout.count()));
    if (!settings_.certificateAuthorities.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.certificateAuthorities.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->body);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (curl_multi_add_handle(AsMulti(multi_), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        curl_slist_free_all(transfer->headers);
        request->Fail("the HTTP client could not start a request");
        return request;
    }
    transfer->request = request;
    transfers_.push_back(std::move(transfer));
    return request;
}

void CurlHttpClient::Poll() {
    if (transfers_.empty()) return;
    // Walks backwards because Remove shifts later elements down, and those have already been
    // checked.
    for (std::size_t index = transfers_.size(); index-- > 0;)
        if (transfers_[index]->request.expired()) Remove(index);
    if (transfers_.empty()) return;

    int running = 0;
    curl_multi_perform(AsMulti(multi_), &running);
    int queued = 0;
    // The message belongs to curl and does not survive removal of its handle, so the result is
    // read out by Finish's call before Remove runs.
    while (CURLMsg* message = curl_multi_info_read(AsMulti(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        const auto found = std::find_if(transfers_.begin(), transfers_.end(),
                                        [&](const auto& transfer) { return transfer->easy == message->easy_handle; });
        if (found == transfers_.end()) continue;
        Finish(**found, static_cast<int>(message->data.result));
        Remove(static_cast<std::size_t>(found - transfers_.begin()));
    }
}

void CurlHttpClient::Finish(Transfer& transfer, int result) {
    std::shared_ptr<HttpRequest> request = transfer.request.lock();
    if (!request) return;
    const CURLcode code = static_cast<CURLcode>(result);
    if (code != CURLE_OK) {
        // The buffer holds curl's detailed text when it wrote one; the generic text for the code
        // is the fallback.
        request->Fail(transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(code));
        return;
    }
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    // As redirects are not followed, a 302 arrives here as a finished answer and goes to Complete,
    // while a 404 becomes "HTTP error 404" with its body kept.
    if (status >= 400) {
        request->Fail("HTTP error " + std::to_string(status), status, std::move(transfer.body));
        return;
    }
    request->Complete(status, std::move(transfer.body));
}

// The order matters: the handle is detached, then destroyed, and only then are the header list and
// the buffers it pointed to freed. The last step shifts later indices down by one.
void CurlHttpClient::Remove(std::size_t index) {
    CURL* easy = transfers_[index]->easy;
    curl_multi_remove_handle(AsMulti(multi_), easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(transfers_[index]->headers);
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Only waits; the data itself moves in the next Poll.
void CurlHttpClient::WaitForActivity(std::chrono::milliseconds limit) {
    if (transfers_.empty()) return;
    curl_multi_poll(AsMulti(multi_), nullptr, 0, static_cast<int>(limit.count()), nullptr);
}

}  // namespace engine
