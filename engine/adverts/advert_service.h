#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/lifetime.h"

namespace engine {

// How a shown advert ended.
enum class ShowResult { Failed, Skipped, Finished };

// Receives the advertising service's callbacks. All of them arrive on the frame loop.
class AdvertListener {
public:
    virtual ~AdvertListener() = default;
    virtual void OnAdvertReady(std::string_view placementId) = 0;
    virtual void OnAdvertDidError(std::string_view message) = 0;
    virtual void OnAdvertDidStart(std::string_view placementId) = 0;
    virtual void OnAdvertDidFinish(std::string_view placementId, ShowResult result) = 0;
};

// A service that plays rewarded adverts, as a component so that a scene (or a persistent object)
// can hold it and a scene search can find it. A backend implements the four operations and reports
// through the Notify functions, which reach only listeners whose owner is still alive: a listener
// is registered once and never removed, so a scene that goes away must not leave a dangling
// callback behind.
class AdvertService : public Component {
public:
    AdvertService() = default;
    // A copy of a service serves its own listeners; registrations belong to the instance.
    AdvertService(const AdvertService& other) : Component(other) {}

    // Registers a listener. `owner` is the engine object whose lifetime bounds the listener's,
    // normally the listener itself.
    void AddListener(AdvertListener& listener, const Lifetimed& owner) {
        PruneDeadListeners();
        listeners_.push_back({&listener, owner.LifetimeRecord(), owner.LifetimeRecord()->generation});
    }
    std::size_t LiveListenerCount() const {
        std::size_t count = 0;
        for (const Registration& registration : listeners_) count += registration.IsLive() ? 1 : 0;
        return count;
    }

    virtual void Initialize(std::string gameId, bool testMode) = 0;
    virtual bool IsReady(std::string_view placementId) const = 0;
    virtual void Show(std::string_view placementId) = 0;

protected:
    void NotifyReady(std::string_view placementId) {
        ForEachLiveListener([&](AdvertListener& listener) { listener.OnAdvertReady(placementId); });
    }
    void NotifyDidError(std::string_view message) {
        ForEachLiveListener([&](AdvertListener& listener) { listener.OnAdvertDidError(message); });
    }
    void NotifyDidStart(std::string_view placementId) {
        ForEachLiveListener([&](AdvertListener& listener) { listener.OnAdvertDidStart(placementId); });
    }
    void NotifyDidFinish(std::string_view placementId, ShowResult result) {
        ForEachLiveListener([&](AdvertListener& listener) { listener.OnAdvertDidFinish(placementId, result); });
    }

private:
    struct Registration {
        AdvertListener* listener;
        std::shared_ptr<const Lifetime> lifetime;
        std::uint32_t generation;
        bool IsLive() const { return lifetime->alive && lifetime->generation == generation; }
    };

    void PruneDeadListeners() {
        std::erase_if(listeners_, [](const Registration& registration) { return !registration.IsLive(); });
    }

    // A callback may register another listener (a manager created by a scene load it causes), so
    // the walk covers the listeners registered when it began and re-checks each one before calling.
    template <class Call>
    void ForEachLiveListener(Call call) {
        const std::size_t count = listeners_.size();
        for (std::size_t index = 0; index < count && index < listeners_.size(); ++index) {
            if (!listeners_[index].IsLive()) continue;
            call(*listeners_[index].listener);
        }
    }

    std::vector<Registration> listeners_;
};

}  // namespace engine
