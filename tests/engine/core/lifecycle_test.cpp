/*
 * Drives a small world through frames and compares the exact list of lifecycle calls its
 * components received. Recorder components write "label:step" lines into one list owned by the
 * fixture, and because whole lists are compared, an extra or missing call fails a test as surely
 * as a wrong order. Adding a component to an active object already records calls, so tests clear
 * the list once their set-up is done and before the part they measure. The later tests use the
 * same recorders to check scene changes, searches, template copies and component look-up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/test_world.h"

namespace {

// Appends every lifecycle call it receives to a shared list, as "name:step".
class Recorder : public engine::ComponentOf<Recorder> {
public:
    Recorder(std::string name, std::vector<std::string>* callList) : label(std::move(name)), calls(callList) {}
    std::string label;
    // Borrowed from the fixture. A copy made from a template carries the same pointer, so its
    // calls land in the same list as everyone else's.
    std::vector<std::string>* calls;

protected:
    void OnCreate() override { Record("create"); }
    void OnEnabled() override { Record("enabled"); }
    void OnDisabled() override { Record("disabled"); }
    void OnFirstFrame() override { Record("first frame"); }
    void OnFrame() override { Record("frame"); }
    void OnDestroyed() override { Record("destroyed"); }

private:
    void Record(const char* step) { calls->push_back(label + ":" + step); }
};

// Runs a given action in its frame step.
class FrameAction : public engine::ComponentOf<FrameAction> {
public:
    // Has to be set before the first frame step, because OnFrame calls it without a check and an
    // empty std::function throws.
    std::function<void()> action;

protected:
    void OnFrame() override { action(); }
};

class LifecycleTest : public ::testing::Test {
protected:
    testing_support::TestWorld test;
    std::vector<std::string> calls;

    // Hands the recorder the fixture's list. On an active object the create and enabled lines are
    // already in the list when this returns.
    Recorder& Add(engine::SceneObject& object, std::string label) {
        return object.AddComponent<Recorder>(std::move(label), &calls);
    }
};

// Adding runs create and enabled at once, so "a" has both before "b" exists. The first-frame steps
// wait for the next frame.
TEST_F(LifecycleTest, CreationEnableFirstFrameAndFrameStepsRunInCreationOrder) {
    engine::SceneObject& first = test.world.CreateObject("first");
    calls.clear();
    Add(first, "a");
    Add(test.world.CreateObject("second"), "b");
    test.RunFrames(2);
    // In the first frame all the first-frame steps run before any frame step, rather than
    // component by component. The second frame brings frame steps alone.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:create", "a:enabled", "b:create", "b:enabled", "a:first frame",
                                               "b:first frame", "a:frame", "b:frame", "a:frame", "b:frame"}));
}

TEST_F(LifecycleTest, ActivationIsHierarchyAwareAndCreationRunsOnceOnFirstActivation) {
    engine::SceneObject& parent = test.world.CreateObject("parent");
    engine::SceneObject& child = test.world.CreateObject("child");
    // Switched off before the recorder is added, so that its creation step is held back and can be
    // seen to arrive later.
    child.SetActive(false);
    child.SetParent(&parent);
    Add(child, "child");
    parent.SetActive(false);
    // The child's own switch is now on, but its parent's is off, and both must be on for the child
    // to count as active.
    child.SetActive(true);
    EXPECT_TRUE(calls.empty()) << "an object under an inactive parent stays inactive";
    parent.SetActive(true);
    parent.SetActive(false);
    parent.SetActive(true);
    // The parent goes on, off and on again. The first activation gives create and enabled, the
    // second gives enabled alone, since creation is not repeated.
    EXPECT_EQ(calls, (std::vector<std::string>{"child:create", "child:enabled", "child:disabled", "child:enabled"}));
}

TEST_F(LifecycleTest, DisabledComponentsAreCreatedButGetNoStepsUntilEnabled) {
    engine::SceneObject& object = test.world.CreateObject("object");
    Recorder& recorder = Add(object, "r");
    recorder.SetEnabled(false);
    // Drops the create, enabled and disabled lines of the set-up, so that the next check is about
    // the frame alone.
    calls.clear();
    test.RunFrames(1);
    EXPECT_TRUE(calls.empty());
    recorder.SetEnabled(true);
    test.RunFrames(1);
    // The frame spent disabled did not use up the first-frame step: it comes in the first frame
    // after enabling, ahead of the ordinary step.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:enabled", "r:first frame", "r:frame"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadEmptyAfterwards) {
    engine::SceneObject& object = test.world.CreateObject("object");
    Recorder& recorder = Add(object, "r");
    // Unlike the plain reference above, the handle can be asked after the object is gone, when
    // touching the reference would be invalid.
    engine::Handle<Recorder> handle(recorder);
    test.RunFrames(1);
    calls.clear();
    test.world.Destroy(object);
    EXPECT_TRUE(handle) << "still there until the end of the frame";
    test.RunFrames(1);
    // A doomed object still takes its normal step in that frame. Only then is it disabled and
    // destroyed, in that order.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:frame", "r:disabled", "r:destroyed"}));
    EXPECT_FALSE(handle);
    EXPECT_EQ(test.world.FindObject("object"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForItsTime) {
    engine::SceneObject& object = test.world.CreateObject("object");
    test.world.Destroy(object, 0.5);
    // A frame is 1/60 s, so the delay of 0.5 s ends at frame 30. A target of 0.48 s lies between
    // frames 28 and 29 and stops short of it.
    test.RunUntil(0.48);
    EXPECT_NE(test.world.FindObject("object"), nullptr);
    test.RunUntil(0.5);
    EXPECT_EQ(test.world.FindObject("object"), nullptr);
}

// Two kinds of handler are compared: one bound to a component, which falls silent with it, and a
// free function object, which stays subscribed when the object is destroyed.
TEST_F(LifecycleTest, EventHandlersOfDestroyedComponentsAreSkippedAndRaisesWalkASnapshot) {
    engine::Event<int> event;
    std::vector<int> seen;
    engine::SceneObject& object = test.world.CreateObject("object");
    Recorder& recorder = Add(object, "r");
    struct Listener : engine::ComponentOf<Listener> {
        std::vector<int>* seen = nullptr;
        void Heard(int value) { seen->push_back(value); }
    };
    Listener& listener = object.AddComponent<Listener>();
    // Heard follows this pointer unchecked, so it must be set before the first raise.
    listener.seen = &seen;
    event.Subscribe(listener, &Listener::Heard, "listener");
    // A handler that subscribes another during the raise: the new one runs from the next raise.
    event.Subscribe([&](int value) { event.Subscribe([&](int later) { seen.push_back(later * 100); }); seen.push_back(-value); });
    event.Raise(1);
    // The listener adds 1 and the second handler adds -1. The handler subscribed during this raise
    // would have added 100, but is not part of the walk.
    EXPECT_EQ(seen, (std::vector<int>{1, -1}));
    (void)recorder;
    test.world.Destroy(object);
    test.RunFrames(1);
    seen.clear();
    event.Raise(2);
    // The listener is gone, so no plain 2 appears. The second handler adds -2, the one it
    // subscribed in the first raise adds 200, and the one it subscribes now stays silent.
    EXPECT_EQ(seen, (std::vector<int>{-2, 200}));
}

// One recorder is set up for each reason to be left out: on a template, on an inactive object, and
// disabled on an active object. The two left over must come back in the order they were made.
TEST_F(LifecycleTest, SceneSearchFindsEnabledComponentsOnActiveObjectsInCreationOrderButNoTemplates) {
    engine::SceneObject& prototype = test.world.CreateTemplate("prototype");
    Add(prototype, "template");
    engine::SceneObject& hidden = test.world.CreateObject("hidden");
    Add(hidden, "hidden");
    hidden.SetActive(false);
    Recorder& disabled = Add(test.world.CreateObject("disabled"), "disabled");
    disabled.SetEnabled(false);
    Recorder& first = Add(test.world.CreateObject("first"), "first");
    Recorder& second = Add(test.world.CreateObject("second"), "second");
    EXPECT_EQ(test.world.FindFirst<Recorder>(), &first);
    EXPECT_EQ(test.world.FindAll<Recorder>(), (std::vector<Recorder*>{&first, &second}));
}

TEST_F(LifecycleTest, CopiesOfTemplatesAreDeepAndStartWithTheTemplatesValues) {
    engine::SceneObject& prototype = test.world.CreateTemplate("Shark");
    Recorder& original = Add(prototype, "original");
    engine::SceneObject& fin = test.world.CreateTemplate("Fin");
    // The fin becomes part of the prototype's tree, so copying the prototype has to copy a child
    // with its own component and position too.
    fin.SetParent(&prototype);
    fin.SetLocalPosition({1, 2, 0});
    Add(fin, "fin");
    prototype.SetLocalScale({2, 2, 1});
    test.RunFrames(3);
    EXPECT_TRUE(calls.empty()) << "templates get no lifecycle steps";

    engine::SceneObject& copy = test.world.Instantiate(prototype);
    // The suffix goes on the root of the copy alone; the child checked below keeps its plain name.
    EXPECT_EQ(copy.Name(), "Shark(Clone)");
    ASSERT_EQ(copy.Children().size(), 1u);
    EXPECT_EQ(copy.Children()[0]->Name(), "Fin");
    EXPECT_EQ(copy.Children()[0]->LocalPosition(), (engine::Vector3{1, 2, 0}));
    EXPECT_EQ(copy.LocalScale(), (engine::Vector3{2, 2, 1}));
    Recorder* copied = copy.GetComponent<Recorder>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, &original);
    EXPECT_EQ(copied->label, "original");
    // The labels were copied with the components, so the copy reports under the template's names.
    // Instantiating runs create and enabled at once, the parent's component before the child's.
    EXPECT_EQ(calls, (std::vector<std::string>{"original:create", "original:enabled", "fin:create", "fin:enabled"}));
}

TEST_F(LifecycleTest, ScenesReplaceTheirObjectsKeepPersistentOnesAndAnnounceTheChangeBeforeTheFirstFrame) {
    // The function given here builds the scene's objects when the scene is loaded. Registering it
    // creates nothing yet.
    test.world.RegisterScene(0, "Menu", [&](engine::World& world) { Add(world.CreateObject("menu thing"), "menu"); });
    test.world.RegisterScene(1, "Round", [&](engine::World& world) { Add(world.CreateObject("round thing"), "round"); });
    engine::SceneObject& keeper = test.world.CreateObject("keeper");
    keeper.KeepAcrossScenes();
    test.world.ActiveSceneChanged.Subscribe([&](int previous, int next) {
        calls.push_back("changed " + std::to_string(previous) + "->" + std::to_string(next));
    });
    ASSERT_TRUE(test.world.LoadSceneNow(0));
    // Uses up the menu recorder's first-frame step, so the list below starts with an ordinary
    // frame step.
    test.RunFrames(1);
    calls.clear();
    // Only asks for the change: the menu still gets its frame step, and is replaced after it. The
    // refused index 7 on the next line leaves this request standing.
    EXPECT_TRUE(test.world.LoadScene(1));
    EXPECT_FALSE(test.world.LoadScene(7));
    EXPECT_TRUE(test.GetLog().Contains("Scene with build index 7 does not exist"));
    test.RunFrames(2);
    // The first frame ends with the old scene torn down, the new one built and the change
    // announced. The last two entries belong to the second frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"menu:frame", "menu:disabled", "menu:destroyed", "round:create",
                                               "round:enabled", "changed 0->1", "round:first frame", "round:frame"}));
    EXPECT_NE(test.world.FindObject("keeper"), nullptr);
    EXPECT_EQ(test.world.FindObject("menu thing"), nullptr);
    EXPECT_EQ(test.world.ActiveSceneIndex(), 1);
}

// The objects are made in the order behind, switcher, ahead, pooled, stopped, and frame steps
// follow that order. The switcher therefore changes components whose turn has passed as well as
// some whose turn is still to come.
TEST_F(LifecycleTest, AFrameStepSeesChangesMadeAheadOfItInTheSameFrameAndThoseBehindItFromTheNext) {
    Recorder& behind = Add(test.world.CreateObject("behind"), "behind");
    FrameAction& switcher = test.world.CreateObject("switcher").AddComponent<FrameAction>();
    Recorder& ahead = Add(test.world.CreateObject("ahead"), "ahead");
    engine::SceneObject& pooled = test.world.CreateObject("pooled");
    Add(pooled, "pooled");
    Recorder& stopped = Add(test.world.CreateObject("stopped"), "stopped");
    // The switcher steps in every frame from now on, so it needs a harmless action until the real
    // one is set.
    switcher.action = [] {};
    // Lets every recorder spend its first-frame step now, so that the lists compared below hold no
    // such entries.
    test.RunFrames(1);
    behind.SetEnabled(false);
    ahead.SetEnabled(false);
    pooled.SetActive(false);
    test.RunFrames(2);
    calls.clear();
    switcher.action = [&] {
        behind.SetEnabled(true);
        ahead.SetEnabled(true);
        pooled.SetActive(true);
        stopped.SetEnabled(false);
        // Makes the switch happen once. It stands last because the assignment replaces the very
        // closure that is running, along with the captures the lines above use.
        switcher.action = [] {};
    };
    test.RunFrames(2);
    // In the switching frame "ahead" and "pooled" still get their step, "behind" has missed its
    // turn, and "stopped" is disabled before its turn comes. In the next frame "behind" steps
    // first again.
    EXPECT_EQ(calls, (std::vector<std::string>{"behind:enabled", "ahead:enabled", "pooled:enabled", "stopped:disabled", "ahead:frame",
                                               "pooled:frame", "behind:frame", "ahead:frame", "pooled:frame"}));
    // Put away and handed out again between frames, a copy steps in its place in creation order.
    pooled.SetActive(false);
    test.RunFrames(1);
    pooled.SetActive(true);
    stopped.SetEnabled(true);
    calls.clear();
    test.RunFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"behind:frame", "ahead:frame", "pooled:frame", "stopped:frame"}));
}

TEST_F(LifecycleTest, SceneSearchKeepsUpWithComponentsMadeDestroyedOrMovedIntoATemplateAfterEarlierSearches) {
    // A component derived from Recorder, so that a search for the base type has to find it as well
    // as a search for its own type.
    struct Special : engine::ComponentOf<Special, Recorder> {
        using ComponentOf::ComponentOf;
    };
    // Searching before any recorder exists matters: an answer remembered from here would be wrong
    // for the searches that follow.
    EXPECT_EQ(test.world.FindFirst<Recorder>(), nullptr);
    Recorder& first = Add(test.world.CreateObject("first"), "first");
    engine::SceneObject& specialObject = test.world.CreateObject("special");
    Special& special = specialObject.AddComponent<Special>("special", &calls);
    engine::SceneObject& doomed = test.world.CreateObject("doomed");
    Add(doomed, "doomed");
    Recorder& last = Add(test.world.CreateObject("last"), "last");
    EXPECT_EQ(test.world.FindAll<Recorder>(), (std::vector<Recorder*>{&first, &special, doomed.GetComponent<Recorder>(), &last}));
    EXPECT_EQ(test.world.FindAll<Special>(), (std::vector<Special*>{&special}));

    // Three recorders leave the results in three ways: "doomed" is destroyed at the end of the
    // frame, "special" goes inactive, and "first" moves under a template. Only "last" remains.
    test.world.Destroy(doomed);
    specialObject.SetActive(false);
    test.RunFrames(1);
    engine::SceneObject& prototype = test.world.CreateTemplate("prototype");
    first.Object().SetParent(&prototype);
    EXPECT_EQ(test.world.FindAll<Recorder>(), (std::vector<Recorder*>{&last}));
    EXPECT_EQ(test.world.FindFirst<Special>(), nullptr);
    specialObject.SetActive(true);
    // Back in its old place ahead of "last": the order is that of creation, not of activation.
    EXPECT_EQ(test.world.FindAll<Recorder>(), (std::vector<Recorder*>{&special, &last}));
    // The object of "first" is the prototype's only child, so the copy's first child carries the
    // copied recorder. Being the newest, it comes last in the search.
    Recorder& copy = *test.world.Instantiate(prototype).Children()[0]->GetComponent<Recorder>();
    EXPECT_EQ(test.world.FindAll<Recorder>(), (std::vector<Recorder*>{&special, &last, &copy}));
}

TEST_F(LifecycleTest, GetComponentSeesComponentsAddedAfterItsLastAnswerAndFindsInterfaces) {
    // An interface that is no component itself, so look-up cannot rely on the component base class
    // alone.
    struct Tappable {
        virtual ~Tappable() = default;
        virtual int Taps() const = 0;
    };
    struct Button : engine::ComponentOf<Button>, Tappable {
        int Taps() const override { return 3; }
    };
    engine::SceneObject& object = test.world.CreateObject("object");
    // Asked while the object has no such component, so the later calls show that an empty answer
    // is not kept once one is added.
    EXPECT_EQ(object.GetComponent<Tappable>(), nullptr);
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
    Recorder& recorder = Add(object, "r");
    Button& button = object.AddComponent<Button>();
    // Tappable is the button's second base, so its part of the object lies at another address than
    // the component part. The cast gives the address the look-up must return.
    ASSERT_EQ(object.GetComponent<Tappable>(), static_cast<Tappable*>(&button));
    EXPECT_EQ(object.GetComponent<Tappable>()->Taps(), 3) << "an interface answer is the interface's own address";
    EXPECT_EQ(object.GetComponent<Recorder>(), &recorder);
    // Both components match the common base; the one added first is returned.
    EXPECT_EQ(object.GetComponent<engine::Component>(), &recorder);
}

}  // namespace
