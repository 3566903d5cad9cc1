#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/frame_pacer.h"
#include "engine/core/component.h"
#include "engine/core/component_search.h"
#include "engine/core/event.h"
#include "engine/core/frame_step_list.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/routine_memory.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_catalog.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/world_services.h"
#include "engine/device/device_features.h"
#include "engine/input/pointer_input.h"
#include "engine/physics/physics_world.h"

namespace engine {

class AudioOutput;
class Button;
class Preferences;
class TriggerObserver;

struct WorldSettings {
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::uint64_t seed = 1;
    Log::Echo logEcho = Log::Echo::ToStandardError;
};

// Everything that lives in one run of the game: the objects of the loaded scene and the
// persistent ones, the templates, the clock, the random source, the log and the platform services.
// RunFrame is the frame loop:
//   1. poll input  2. advance the clock  3. trigger contacts  4. first-frame steps
//   5. frame steps  6. resume due routines  7. deferred destructions, then a requested scene load
class World {
public:
    explicit World(WorldSettings settings = {});
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // Objects.
    SceneObject& CreateObject(std::string name);
    // A template lives outside every scene: it is never updated and never found by a scene search.
    // It goes away with the scene that was active when it was made.
    SceneObject& CreateTemplate(std::string name);
    // A deep copy of `original` (a template or a live object) as a root object of the active scene,
    // named like the original with "(Clone)" appended. Its creation steps run now if it is active.
    SceneObject& Instantiate(const SceneObject& original);
    // Destroys the object and its children at the end of this frame, or `delaySeconds` later.
    void Destroy(SceneObject& object, double delaySeconds = 0);

    // Scene search: enabled components on active objects of the loaded scenes, persistent objects
    // included, templates excluded, in creation order. Each type searched for keeps the list of its
    // components, brought up to date at the next search, so a search looks only at components of
    // that type and examines each new component once.
    template <class T>
    T* FindFirst() const {
        const std::vector<Component*>& candidates = SearchList<T>();
        for (std::size_t index = 0; index < candidates.size(); ++index)
            if (candidates[index]->IsActiveAndEnabled()) return static_cast<T*>(candidates[index]);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> found;
        FindAll(found);
        return found;
    }
    // The same into a buffer the caller keeps, so that a search repeated every frame (the
    // renderer's) allocates nothing once the buffer has grown.
    template <class T>
    void FindAll(std::vector<T*>& found) const {
        found.clear();
        ForEachFound<T>([&found](T& component) { found.push_back(&component); });
    }
    // Calls `visit` with each component FindAll would return, in the same order. Components made
    // by `visit` are not visited.
    template <class T, class Visit>
    void ForEachFound(Visit&& visit) const {
        const std::vector<Component*>& candidates = SearchList<T>();
        const std::size_t count = candidates.size();
        for (std::size_t index = 0; index < count; ++index)
            if (candidates[index]->IsActiveAndEnabled()) visit(*static_cast<T*>(candidates[index]));
    }
    // The first live, non-template object with this name (active or not). For tools and tests.
    SceneObject* FindObject(std::string_view name) const;
    std::size_t ObjectCount() const { return objects_.size(); }

    // Scenes, by build index.
    using SceneBuilder = SceneCatalog::Builder;
    void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
    // Requests a load at the end of the frame. Returns false, with a log line, for an unknown scene.
    bool LoadScene(int buildIndex);
    bool LoadScene(std::string_view name);
    // Loads at once; for starting the game outside a frame.
    bool LoadSceneNow(int buildIndex);
    int ActiveSceneIndex() const { return scenes_.ActiveIndex(); }
    int SceneCount() const { return scenes_.Count(); }
    // Raised after a loaded scene has been built, before its first frame: (previous, next) index.
    Event<int, int> ActiveSceneChanged;
    // Raised for every accepted press of any Button, after its own OnClick handlers: one place to
    // give every control the same feedback (a sound, say) without wiring each one.
    Event<Button&> ButtonPressed;
    // Raised during a load once the old scene's objects are gone and before the new scene is
    // built: (previous, next) index. What the new scene will start from is complete here, which
    // is where a recorded round's starting state is taken and put back.
    Event<int, int> SceneBuildStarting;

    void Quit() { quitRequested_ = true; }
    bool IsQuitRequested() const { return quitRequested_; }

    // A frame `realSeconds` of real time after the last one. A stretch too short to be a
    // display's frame (FrameLengthRule) runs nothing and is carried into the next call: false then,
    // with the presses queued meanwhile kept for the frame that runs.
    bool RunFrame(double realSeconds);
    // A frame of a given length in clock ticks (a recorded round's frames).
    void RunFrameTicks(std::int64_t ticks);

    // A hash of the simulation's state: the clock, the random source, the active scene, every
    // object's activity and transform, every enabled component's own contribution and the
    // routines' waits, in creation order. Two runs of the same round agree on it frame by frame.
    std::uint64_t StateHash() const;

    // The pause: while paused a frame polls the input and runs only the frame steps of the
    // components that run while paused; the clock, the routines and the contacts stand still, so
    // the game's time does not move and resuming brings no jump. The key, the pause button and a
    // hidden page all pause here.
    bool Paused() const { return paused_; }
    void SetPaused(bool paused);
    // Raised when the pause changes, with the new value.
    Event<bool> PauseChanged;
    // Whether a frame is running. The game's own controls pause and resume inside a frame, as
    // the press that works them is felt; a pause set while no frame runs comes from outside the
    // game (a key, a hidden page, a turned phone) and takes effect from the next frame on.
    bool InFrame() const { return inFrame_; }
    // Whether the loaded scene offers a pause screen (a round does, the menu does not): only then
    // does a page that is hidden pause the game.
    bool Pausable() const { return pausable_; }
    void SetPausable(bool pausable) { pausable_ = pausable; }
    // The platform holds the game from outside (the page hidden, the phone turned, the GL context
    // lost): a round then comes back on its resume screen, never straight into play.
    void PauseFromOutside() {
        if (pausable_) SetPaused(true);
    }

    // The world's one component of each kind that registered as such (the game's managers), and
    // what the game keeps beside its scenes; nothing of it is shared with another world.
    WorldServices& Services() { return services_; }
    const WorldServices& Services() const { return services_; }

    // Services.
    Clock& GetClock() { return clock_; }
    const Clock& GetClock() const { return clock_; }
    double Time() const { return clock_.Now(); }
    float FrameTime() const { return clock_.FrameTime(); }
    Random& GetRandom() { return random_; }
    Log& GetLog() { return log_; }
    PointerInput& Input() { return input_; }
    const PointerInput& Input() const { return input_; }
    PhysicsWorld& Physics() { return physics_; }
    RoutineScheduler& Routines() { return routines_; }
    RoutineMemory& GetRoutineMemory() { return routineMemory_; }

    int ScreenWidth() const { return screen_.Width(); }
    int ScreenHeight() const { return screen_.Height(); }
    void SetScreenSize(int width, int height) { screen_.SetSize(width, height); }
    // The interface keeps its controls inside the safe area; the play field still fills the screen.
    const SafeAreaInsets& SafeArea() const { return screen_.SafeArea(); }
    void SetSafeArea(SafeAreaInsets insets) { screen_.SetSafeArea(insets); }
    // The first enabled main camera, kept up to date as cameras are enabled and disabled.
    Camera* MainCamera() const { return screen_.MainCamera(); }
    void RegisterCamera(Camera& camera) { screen_.AddCamera(camera); }
    void UnregisterCamera(Camera& camera) { screen_.RemoveCamera(camera); }

    AudioOutput& Audio() { return *audio_; }
    void SetAudioOutput(std::unique_ptr<AudioOutput> audio);
    // Hands the output over (to a world shown in this one's place), leaving a silent one with the
    // same mute until it is given back.
    std::unique_ptr<AudioOutput> TakeAudioOutput();
    // The player's mute, one switch for the M key and the game's sound setting. It is kept in the
    // preferences under MutedPreference, so a muted game starts muted; a muting that is only for
    // one run (a test's) goes to the audio output directly.
    static constexpr std::string_view MutedPreference = "Muted";
    bool Muted() const;
    void SetMuted(bool muted);
    // The device's vibration and reduced-motion wish; a device with neither until a platform gives one.
    DeviceFeatures& Device() { return *device_; }
    void SetDevice(std::unique_ptr<DeviceFeatures> device);
    // The preferences store; the world has one kept in memory until a platform gives a file-backed one.
    Preferences& Prefs() { return *preferences_; }
    // A store that holds the player's mute brings it along.
    void SetPreferences(std::unique_ptr<Preferences> preferences);
    // Told of every animator trigger change, when set (tests and tools record the timeline).
    TriggerObserver* GetTriggerObserver() const { return triggerObserver_; }
    void SetTriggerObserver(TriggerObserver* observer) { triggerObserver_ = observer; }
    const std::string& DataDirectory() const { return dataDirectory_; }
    void SetDataDirectory(std::string path) { dataDirectory_ = std::move(path); }

    // Used by SceneObject and Component.
    void RegisterComponent(Component& component);
    // A component may have become enabled on an active object: the next frame looks for
    // components due their first-frame step again, and its frame steps resume.
    void NoteComponentWoken(Component& component) {
        frameSteps_.NoteFirstFrameWalkNeeded();
        frameSteps_.NoteMayStep(component);
    }
    void RefreshActivation(SceneObject& object);
    void MakeTemplate(SceneObject& object);

private:
    struct DelayedDestroy {
        Handle<SceneObject> object;
        std::int64_t dueTicks;
    };

    template <class T>
    const std::vector<Component*>& SearchList() const {
        return search_.Candidates<T>(components_, nextComponentOrder_);
    }

    SceneObject& NewObject(std::string name);
    SceneObject& CopyHierarchy(const SceneObject& original, SceneObject* parent);
    void ActivateDeferred(std::size_t firstObject);
    void EndOfFrame();
    void DestroyNow(SceneObject& object);
    void FinishDestroy(SceneObject& object);
    void Compact();
    void PerformSceneLoad(const SceneCatalog::Scene& scene);

    void RunOrdinaryFrame(std::int64_t ticks);
    void RunPausedFrame();

    // Declared first so that it outlives the routines that use it.
    RoutineMemory routineMemory_;
    // Before the objects, so that what the game keeps here outlives every component.
    WorldServices services_;
    Clock clock_;
    FramePacer pacer_;
    Random random_;
    Log log_;
    PointerInput input_;
    PhysicsWorld physics_;
    RoutineScheduler routines_{clock_};

    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;
    FrameStepList frameSteps_;
    ComponentSearch search_;
    std::vector<Handle<SceneObject>> pendingDestroys_;
    bool paused_ = false;
    bool pausable_ = false;
    bool inFrame_ = false;
    std::vector<DelayedDestroy> delayedDestroys_;
    bool hasDestroyed_ = false;

    SceneCatalog scenes_;
    int deferDepth_ = 0;
    bool quitRequested_ = false;

    Screen screen_;
    std::uint64_t nextObjectOrder_ = 0;
    std::uint64_t nextComponentOrder_ = 0;

    std::unique_ptr<AudioOutput> audio_;
    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<DeviceFeatures> device_;
    std::string dataDirectory_;
    TriggerObserver* triggerObserver_ = nullptr;
};

}  // namespace engine
