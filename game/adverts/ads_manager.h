#pragma once

#include <string>
#include <string_view>

#include "engine/adverts/advert_service.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"

namespace game {

// The one component that talks to the advertising service: it registers with it and initialises
// it when its scene starts, shows a rewarded advert for a placement as soon as one is ready, and
// reports every finished advert to the subscribers of OnAdFinished and to the revive panel.
class AdsManager : public engine::ComponentOf<AdsManager>, public engine::AdvertListener {
public:
    // Raised once for every advert that finishes; true only for an advert watched to its end.
    engine::Event<bool> OnAdFinished;
    // The game's identifier with the advertising service. It is a setting of the build, read from
    // the adverts settings file by the scene data; it is never written in the code.
    std::string gameId;

    AdsManager();
    AdsManager(const AdsManager& other);

    // Bound to the advert controls of the card panel and of the revive panel, with the placement
    // name of a rewarded advert.
    void ShowAdd(std::string placementID);

    void OnAdvertReady(std::string_view placementId) override;
    void OnAdvertDidError(std::string_view message) override;
    void OnAdvertDidStart(std::string_view placementId) override;
    void OnAdvertDidFinish(std::string_view placementId, engine::ShowResult result) override;

protected:
    void OnFirstFrame() override;
    engine::Routine CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) override;

private:
    engine::Routine ShowAnAd(std::string placementID);

    engine::Handle<engine::AdvertService> service_;
};

}  // namespace game
