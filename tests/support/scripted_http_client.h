#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/http/http_client.h"

namespace testing_support {

// An HTTP client for tests that never touches the network: it keeps every URL asked for and
// answers each request at the next Poll, with the reply of the first rule whose text the URL
// contains, or with "OK" when no rule matches. A rule with status 0 stands for a service that cannot
// be reached: the request fails with no answer at all.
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

    std::shared_ptr<engine::HttpRequest> Get(const std::string& url) override {
        urls_.push_back(url);
        auto request = std::make_shared<engine::HttpRequest>();
        pending_.push_back({url, request});
        return request;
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
                request->Fail("HTTP " + std::to_string(status), status);
            } else {
                request->Complete(status, rule ? rule->responseText : "OK\n");
            }
        }
        pending_.clear();
    }

    const std::vector<std::string>& Urls() const { return urls_; }

private:
    std::vector<Rule> rules_;
    std::vector<std::pair<std::string, std::shared_ptr<engine::HttpRequest>>> pending_;
    std::vector<std::string> urls_;
};

}  // namespace testing_support
