#include "game/adverts/ads_manager.h"

#include <utility>

#include "engine/core/world.h"
#include "game/adverts/ui_revive.h"

namespace game {

AdsManager::AdsManager() { OnAdFinished.ResetToDoNothing(); }

// Copying an event gives an empty one, so a copy starts with its own do-nothing handler too.
AdsManager::AdsManager(const AdsManager& other)
    : engine::ComponentOf<AdsManager>(other), gameId(other.gameId) {
    OnAdFinished.ResetToDoNothing();
}

void AdsManager::OnFirstFrame() {
    engine::World& world = GetWorld();
    service_.Reset(world.FindFirst<engine::AdvertService>());
    if (!service_) {
        world.GetLog().Error("No advertising service in the scene");
        return;
    }
    // The service may outlive this scene; it checks this manager's lifetime before every callback,
    // so only the live manager of the current scene hears about finished adverts.
    service_->AddListener(*this, *this);
    service_->Initialize(gameId, false);
}

void AdsManager::ShowAdd(std::string placementID) { StartRoutine("ShowAnAd", ShowAnAd(std::move(placementID))); }

engine::Routine AdsManager::ShowAnAd(std::string placementID) {
    // No time limit: the routine waits as long as this manager lives, and ends with it.
    for (;;) {
        if (engine::AdvertService* service = service_.Get(); service && service->IsReady(placementID)) {
            service->Show(placementID);
            co_return;
        }
        co_await engine::WaitFrame{};
    }
}

engine::Routine AdsManager::CreateNamedRoutine(std::string_view name, const engine::RoutineArgument& argument) {
    if (name == "ShowAnAd") return ShowAnAd(argument.AsString());
    return engine::Component::CreateNamedRoutine(name, argument);
}

void AdsManager::OnAdvertReady(std::string_view) {}
void AdsManager::OnAdvertDidError(std::string_view) {}
void AdsManager::OnAdvertDidStart(std::string_view) {}

void AdsManager::OnAdvertDidFinish(std::string_view, engine::ShowResult result) {
    // The placement is not looked at: each receiver tells its own case apart by its own state.
    const bool watched = result == engine::ShowResult::Finished;
    OnAdFinished.Raise(watched);
    if (UIRevive* revive = GetWorld().FindFirst<UIRevive>()) revive->WatchedAd(watched);
}

}  // namespace game
