#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/adverts/advert_service.h"

namespace testing_support {

// An advertising service whose answers the test sets: whether an advert is ready, and when and how
// the advert that is showing ends. It records what the game asked of it.
class ScriptedAdvertService : public engine::ComponentOf<ScriptedAdvertService, engine::AdvertService> {
public:
    bool ready = false;
    std::vector<std::string> initializedWith;
    std::vector<bool> testModes;
    std::vector<std::string> shown;
    int readyQuestions = 0;

    void Initialize(std::string gameId, bool testMode) override {
        initializedWith.push_back(std::move(gameId));
        testModes.push_back(testMode);
    }
    bool IsReady(std::string_view) const override {
        ++const_cast<ScriptedAdvertService*>(this)->readyQuestions;
        return ready;
    }
    void Show(std::string_view placementId) override {
        shown.emplace_back(placementId);
        NotifyDidStart(placementId);
    }

    // Ends the advert that is showing (or any placement) with this result.
    void Finish(engine::ShowResult result, std::string_view placementId = "rewardedVideo") {
        NotifyDidFinish(placementId, result);
    }
    void Error(std::string_view message) { NotifyDidError(message); }
};

}  // namespace testing_support
