#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/http/http_client.h"

namespace testing_support {

// An HTTP client for tests that never touches the network: it keeps every request made (its URL,
// and a POST's body and type) and answers each at the next Poll, with the reply of the first rule
// whose text the URL contains, or with "OK" when no rule matches. A rule with status 0 stands for
// a service that cannot be reached: the request fails with no answer at all.
class ScriptedHttpClient : public engine::HttpClient {
public:
    struct Rule {
        std::string urlContains;
        long statusCode = 200;
        std::string responseText;
    };

    void Answer(std::string urlContains, long statusCode, std::string responseText) {
        rules_.push_back({std::move(urlContains), statusCode, std::move(responseText)});
    }

    // Forgets every rule, as when the service comes back.
    void ClearAnswers() { rules_.clear(); }

    struct Sent {
        std::string method;
        std::string url;
        std::string body;
        std::string contentType;
    };

    std::shared_ptr<engine::HttpRequest> Get(const std::string& url) override { return Start({"GET", url, {}, {}}); }
    std::shared_ptr<engine::HttpRequest> Post(const std::string& url, std::string body, const std::string& contentType) override {
        return Start({"POST", url, std::move(body), contentType});
    }

    void Poll() override {
        for (auto& [url, request] : pending_) {
            const Rule* rule = nullptr;
            for (const Rule& candidate : rules_) {
                if (url.find(candidate.urlContains) != std::string::npos) {
                    rule = &candidate;
                    break;
                }
            }
            const long status = rule ? rule->statusCode : 200;
            if (status == 0) {
                request->Fail("Could not connect to the server");
            } else if (status >= 400) {
                request->Fail("HTTP " + std::to_string(status), status, rule->responseText);
            } else {
                request->Complete(status, rule ? rule->responseText : "OK\n");
            }
        }
        pending_.clear();
    }

    const std::vector<std::string>& Urls() const { return urls_; }
    // The requests whose URL contains `urlContains`, in the order made.
    std::vector<Sent> SentTo(const std::string& urlContains) const {
        std::vector<Sent> found;
        for (const Sent& sent : sent_)
            if (sent.url.find(urlContains) != std::string::npos) found.push_back(sent);
        return found;
    }

private:
    std::shared_ptr<engine::HttpRequest> Start(Sent sent) {
        urls_.push_back(sent.url);
        auto request = std::make_shared<engine::HttpRequest>();
        pending_.push_back({sent.url, request});
        sent_.push_back(std::move(sent));
        return request;
    }

    std::vector<Rule> rules_;
    std::vector<std::pair<std::string, std::shared_ptr<engine::HttpRequest>>> pending_;
    std::vector<std::string> urls_;
    std::vector<Sent> sent_;
};

}  // namespace testing_support
