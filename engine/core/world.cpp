#include "engine/core/world.h"

#include <algorithm>

#include "engine/audio/audio_output.h"
#include "engine/core/state_hash.h"
#include "engine/storage/preferences.h"

namespace engine {

World::World(WorldSettings settings)
    : random_(settings.seed),
      log_(settings.logEcho),
      screen_(settings.screenWidth, settings.screenHeight),
      audio_(std::make_unique<RecordingAudioOutput>()),
      preferences_(std::make_unique<Preferences>(log_)),
      device_(std::make_unique<DeviceFeatures>()) {}

// Only sets marks: this body runs no OnDisabled or OnDestroyed steps, unlike DestroyNow.
World::~World() {
    // Routines first: their frames may hold handles into objects, never the reverse.
    for (auto& object : objects_) object->destroyed_ = true;
    for (Component* component : components_) component->destroyed_ = true;
}

void World::SetAudioOutput(std::unique_ptr<AudioOutput> audio) {
    if (!audio) return;
    // A player who muted the game keeps it muted when the platform's sound device arrives.
    const bool muted = audio_ && audio_->Muted();
    audio_ = std::move(audio);
    if (muted) audio_->SetMuted(true);
}

void World::SetPreferences(std::unique_ptr<Preferences> preferences) {
    if (!preferences) return;
    preferences_ = std::move(preferences);
    // A store without the key (a first start, or one kept in memory) leaves the mute as it is.
    if (preferences_->HasKey(MutedPreference)) audio_->SetMuted(preferences_->GetInt(MutedPreference) != 0);
}

bool World::Muted() const { return audio_->Muted(); }

void World::SetMuted(bool muted) {
    audio_->SetMuted(muted);
    preferences_->SetInt(MutedPreference, muted ? 1 : 0);
}

void World::SetDevice(std::unique_ptr<DeviceFeatures> device) {
    if (device) device_ = std::move(device);
}

std::unique_ptr<AudioOutput> World::TakeAudioOutput() {
    std::unique_ptr<AudioOutput> silent = std::make_unique<RecordingAudioOutput>();
    silent->SetMuted(audio_->Muted());
    std::swap(silent, audio_);
    return silent;
}

SceneObject& World::NewObject(std::string name) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& object = *objects_.back();
    object.creationOrder_ = ++nextObjectOrder_;
    object.sceneIndex_ = scenes_.ActiveIndex();
    return object;
}

SceneObject& World::CreateObject(std::string name) {
    SceneObject& object = NewObject(std::move(name));
    RefreshActivation(object);
    return object;
}

// No RefreshActivation here: template_ would keep the object inactive anyway.
SceneObject& World::CreateTemplate(std::string name) {
    SceneObject& object = NewObject(std::move(name));
    object.template_ = true;
    return object;
}

void World::MakeTemplate(SceneObject& object) {
    object.template_ = true;
    RefreshActivation(object);
    for (auto& component : object.components_) {
        std::erase(components_, component.get());
        frameSteps_.Forget(*component);
        search_.Forget(*component);
    }
    for (SceneObject* child : object.children_) MakeTemplate(*child);
}

// Copies depth first, each parent before its children. Only the root, which has no parent
// argument, gets the "(Clone)" suffix. Activation is left to Instantiate, so no creation step sees
// a half-built copy.
SceneObject& World::CopyHierarchy(const SceneObject& original, SceneObject* parent) {
    SceneObject& copy = NewObject(parent ? original.name_ : original.name_ + "(Clone)");
    copy.activeSelf_ = original.activeSelf_;
    copy.localPosition_ = original.localPosition_;
    copy.localRotation_ = original.localRotation_;
    copy.localScale_ = original.localScale_;
    if (parent) {
        copy.parent_ = parent;
        parent->children_.push_back(&copy);
    }
    for (const auto& component : original.components_)
        if (!component->destroyed_) copy.Attach(component->Clone());
    for (const SceneObject* child : original.children_)
        if (!child->destroyed_) CopyHierarchy(*child, &copy);
    return copy;
}

SceneObject& World::Instantiate(const SceneObject& original) {
    const std::size_t first = objects_.size();
    ++deferDepth_;
    SceneObject& copy = CopyHierarchy(original, nullptr);
    --deferDepth_;
    // Only the outermost level activates. Inside a scene builder the depth goes from 1 to 2 and
    // back to 1, so the copy waits for PerformSceneLoad to activate it with the rest of the scene.
    if (deferDepth_ == 0) ActivateDeferred(first);
    return copy;
}

void World::ActivateDeferred(std::size_t firstObject) {
    // Index walk: creation steps may create further objects, which activate themselves.
    for (std::size_t index = firstObject; index < objects_.size(); ++index) {
        SceneObject& object = *objects_[index];
        // Roots only, since RefreshActivation goes down to the children itself. A root that is
        // already active passes through without a second round of steps.
        if (!object.parent_ && !object.destroyed_) RefreshActivation(object);
    }
}

void World::RegisterComponent(Component& component) {
    component.creationOrder_ = ++nextComponentOrder_;
    SceneObject& object = *component.object_;
    if (object.template_) return;
    components_.push_back(&component);
    frameSteps_.NoteMade(component);
    if (object.activeInHierarchy_) {
        component.created_ = true;
        component.OnCreate();
        if (component.enabled_ && !component.enabledDelivered_ && object.activeInHierarchy_ && !component.destroyed_) {
            component.enabledDelivered_ = true;
            component.OnEnabled();
        }
    }
}

void World::RefreshActivation(SceneObject& object) {
    const bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
    const bool shouldBeActive =
        deferDepth_ == 0 && !object.template_ && !object.destroyed_ && object.activeSelf_ && parentActive;
    if (shouldBeActive == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = shouldBeActive;
    if (shouldBeActive) {
        frameSteps_.NoteFirstFrameWalkNeeded();
        for (auto& component : object.components_) frameSteps_.NoteMayStep(*component);
        for (std::size_t index = 0; index < object.components_.size() && object.activeInHierarchy_; ++index) {
            Component& component = *object.components_[index];
            if (component.destroyed_) continue;
            if (!component.created_) {
                component.created_ = true;
                component.OnCreate();
            }
            if (object.activeInHierarchy_ && component.enabled_ && !component.enabledDelivered_) {
                component.enabledDelivered_ = true;
                component.OnEnabled();
            }
        }
    } else {
        for (std::size_t index = 0; index < object.components_.size(); ++index) {
            Component& component = *object.components_[index];
            if (component.enabledDelivered_) {
                component.enabledDelivered_ = false;
                component.OnDisabled();
            }
            routines_.StopAll(component);
        }
    }
    for (std::size_t index = 0; index < object.children_.size(); ++index) RefreshActivation(*object.children_[index]);
}

// Only queues the request, so the object stays usable for the rest of the frame. An object queued
// twice is destroyed once, as DestroyNow returns early for one already marked.
void World::Destroy(SceneObject& object, double delaySeconds) {
    if (object.destroyed_) return;
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({Handle<SceneObject>(object), clock_.NowTicks() + Clock::SecondsToTicks(delaySeconds)});
    } else {
        pendingDestroys_.push_back(Handle<SceneObject>(object));
    }
}

namespace {

// Marked before the when-disabled steps run, so that a component can tell that it is going away.
void MarkDestroyed(SceneObject& object, std::vector<SceneObject*>& marked) {
    // A parent is listed before its children, so FinishDestroy reaches it first.
    marked.push_back(&object);
    for (SceneObject* child : object.Children())
        if (!child->IsDestroyed()) MarkDestroyed(*child, marked);
}

}  // namespace

void World::DestroyNow(SceneObject& object) {
    if (object.destroyed_) return;
    std::vector<SceneObject*> marked;
    MarkDestroyed(object, marked);
    for (SceneObject* each : marked) each->destroyed_ = true;
    // Destroyed objects count as inactive: this runs the when-disabled steps and ends routines.
    RefreshActivation(object);
    for (SceneObject* each : marked) FinishDestroy(*each);
    hasDestroyed_ = true;
}

// Stops routines again because RefreshActivation returns early for an object that was already
// inactive. OnDestroyed goes only to components that had their OnCreate.
void World::FinishDestroy(SceneObject& object) {
    for (auto& component : object.components_) {
        routines_.StopAll(*component);
        if (!component->destroyed_) {
            component->destroyed_ = true;
            if (component->created_) component->OnDestroyed();
        }
    }
}

void World::Compact() {
    if (!hasDestroyed_) return;
    hasDestroyed_ = false;
    routines_.Collect();
    const auto gone = [](Component* component) { return component->destroyed_; };
    std::erase_if(components_, gone);
    frameSteps_.ForgetDestroyed();
    search_.ForgetDestroyed();
    screen_.ForgetDestroyedCameras();
    physics_.ForgetDestroyed();
    for (auto& object : objects_) {
        if (!object->destroyed_) continue;
        if (object->parent_ && !object->parent_->destroyed_) std::erase(object->parent_->children_, object.get());
    }
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& object) { return object->destroyed_; });
}

SceneObject* World::FindObject(std::string_view name) const {
    for (const auto& object : objects_)
        if (!object->destroyed_ && !object->template_ && object->name_ == name) return object.get();
    return nullptr;
}

void World::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
    scenes_.Register(buildIndex, std::move(name), std::move(builder));
}

bool World::LoadScene(int buildIndex) {
    const SceneCatalog::Scene* scene = scenes_.Find(buildIndex);
    if (!scene) {
        log_.Error("Scene with build index " + std::to_string(buildIndex) + " does not exist");
        return false;
    }
    scenes_.Request(*scene);
    return true;
}

bool World::LoadScene(std::string_view name) {
    const SceneCatalog::Scene* scene = scenes_.Find(name);
    if (!scene) {
        log_.Error("Scene \"" + std::string(name) + "\" does not exist");
        return false;
    }
    scenes_.Request(*scene);
    return true;
}

bool World::LoadSceneNow(int buildIndex) {
    const SceneCatalog::Scene* scene = scenes_.Find(buildIndex);
    if (!scene) {
        log_.Error("Scene with build index " + std::to_string(buildIndex) + " does not exist");
        return false;
    }
    PerformSceneLoad(*scene);
    return true;
}

void World::PerformSceneLoad(const SceneCatalog::Scene& scene) {
    const int previous = scenes_.ActiveIndex();
    for (std::size_t index = 0; index < objects_.size(); ++index) {
        SceneObject& object = *objects_[index];
        if (!object.parent_ && !object.persistent_) DestroyNow(object);
    }
    Compact();
    scenes_.SetActiveIndex(scene.buildIndex);
    SceneBuildStarting.Raise(previous, scene.buildIndex);
    const std::size_t first = objects_.size();
    ++deferDepth_;
    scene.builder(*this);
    --deferDepth_;
    ActivateDeferred(first);
    ActiveSceneChanged.Raise(previous, scenes_.ActiveIndex());
}

void World::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    PauseChanged.Raise(paused);
}

bool World::RunFrame(double realSeconds) {
    const std::optional<std::int64_t> ticks = pacer_.Take(realSeconds);
    if (!ticks) return false;
    RunFrameTicks(*ticks);
    return true;
}

void World::RunFrameTicks(std::int64_t ticks) {
    inFrame_ = true;
    // Read once per frame: a pause set during an ordinary frame lets that frame finish.
    if (paused_) {
        RunPausedFrame();
    } else {
        RunOrdinaryFrame(ticks);
    }
    inFrame_ = false;
}

void World::RunOrdinaryFrame(std::int64_t ticks) {
    input_.BeginFrame();
    input_.SnapPresses(screen_.Width(), screen_.Height());
    clock_.AdvanceTicks(ticks);
    physics_.ReportTriggerContacts();
    frameSteps_.RunFirstFrameSteps();
    frameSteps_.RunFrameSteps(false);
    routines_.ResumeDue();
    EndOfFrame();
}

void World::RunPausedFrame() {
    input_.BeginFrame();
    // A paused round is recorded too: its presses (Resume, Menu) go on the same grid.
    input_.SnapPresses(screen_.Width(), screen_.Height());
    frameSteps_.RunFrameSteps(true);
    // A resume pressed in this frame lets the waiting first frames run from the next one on;
    // a scene load asked for while paused still happens.
    EndOfFrame();
}

void World::EndOfFrame() {
    if (!delayedDestroys_.empty()) {
        const std::int64_t now = clock_.NowTicks();
        for (const DelayedDestroy& delayed : delayedDestroys_)
            if (delayed.dueTicks <= now && delayed.object) pendingDestroys_.push_back(delayed.object);
        std::erase_if(delayedDestroys_, [now](const DelayedDestroy& delayed) { return delayed.dueTicks <= now || !delayed.object; });
    }
    for (std::size_t index = 0; index < pendingDestroys_.size(); ++index)
        if (SceneObject* object = pendingDestroys_[index].Get()) DestroyNow(*object);
    pendingDestroys_.clear();
    Compact();
    if (const SceneCatalog::Scene* scene = scenes_.TakeRequest()) PerformSceneLoad(*scene);
}

std::uint64_t World::StateHash() const {
    StateHasher hasher;
    hasher.Add(clock_.NowTicks());
    hasher.Add(static_cast<std::uint64_t>(clock_.FrameIndex()));
    for (std::uint32_t word : random_.GetState()) hasher.Add(word);
    hasher.Add(scenes_.ActiveIndex());
    for (const auto& object : objects_) {
        if (object->destroyed_ || object->template_ || object->IsExcludedFromStateHash()) continue;
        hasher.Add(object->activeInHierarchy_);
        if (!object->activeInHierarchy_) continue;
        hasher.Add(object->localPosition_);
        hasher.Add(object->localRotation_.x);
        hasher.Add(object->localRotation_.y);
        hasher.Add(object->localRotation_.z);
        hasher.Add(object->localRotation_.w);
        hasher.Add(object->localScale_);
    }
    for (const Component* component : components_) {
        if (component->destroyed_ || component->Object().IsExcludedFromStateHash()) continue;
        // Components without state of their own (sounds that come and go) add nothing.
        if (component->IsActiveAndEnabled()) component->AddToStateHash(hasher);
    }
    routines_.AddToStateHash(hasher);
    return hasher.Value();
}

}  // namespace engine
