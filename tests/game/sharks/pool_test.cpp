#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sharks/pool.h"
#include "game/sharks/pooled_behaviour.h"
#include "support/test_world.h"

namespace {

using game::Pool;
using game::PooledBehaviour;

// A pooled component that notes where it stood when it was enabled.
class Probe : public engine::ComponentOf<Probe, PooledBehaviour> {
public:
    engine::Vector3 positionWhenEnabled;
    void GoBack() { ReturnToPool(); }

protected:
    void OnEnabled() override { positionWhenEnabled = Object().Position(); }
};

class PoolTest : public ::testing::Test {
protected:
    testing_support::TestWorld test;

    Probe& MakeTemplate(const std::string& name) { return test.world.CreateTemplate(name).AddComponent<Probe>(); }
};

TEST_F(PoolTest, TheFirstGetMakesABatchOfFiftyAndHandsOutTheFirst) {
    Probe& prototype = MakeTemplate("OGShark");
    Probe* copy = prototype.Get<Probe>();
    ASSERT_NE(copy, nullptr);
    engine::SceneObject* poolObject = test.world.FindObject("Pool - OGShark");
    ASSERT_NE(poolObject, nullptr);
    EXPECT_EQ(poolObject->Parent(), nullptr);
    EXPECT_EQ(poolObject->Children().size(), 50u);
    EXPECT_EQ(copy->Object().Name(), "OGShark(Clone) 0");
    EXPECT_EQ(copy->Object().Parent(), poolObject) << "a copy in play stays under its pool";
    EXPECT_TRUE(copy->Object().IsActiveInHierarchy());
    // The batch holds 50 copies and one is out, which leaves 49 idle.
    EXPECT_EQ(poolObject->GetComponent<Pool>()->IdleCount(), 49u);
}

TEST_F(PoolTest, TheFiftyFirstCopyInPlayGrowsThePoolByAnotherBatchNumberedAfresh) {
    Probe& prototype = MakeTemplate("OGShark");
    for (int count = 0; count < 50; ++count) prototype.Get<Probe>();
    Probe* fiftyFirst = prototype.Get<Probe>();
    // Numbering restarts with each batch, so a copy's name does not identify it within its pool.
    EXPECT_EQ(fiftyFirst->Object().Name(), "OGShark(Clone) 0");
    Pool* pool = test.world.FindObject("Pool - OGShark")->GetComponent<Pool>();
    EXPECT_EQ(pool->CopyCount(), 100u);
    EXPECT_EQ(pool->IdleCount(), 49u);
}

TEST_F(PoolTest, CopiesGoOutInTheOrderTheyCameBackAndAreQueuedOnceEach) {
    Probe& prototype = MakeTemplate("Missile");
    prototype.initialPoolSize = 3;
    Probe* first = prototype.Get<Probe>();
    Probe* second = prototype.Get<Probe>();
    Probe* third = prototype.Get<Probe>();
    second->GoBack();
    // Plain deactivation counts as a return just as GoBack does, so the queue becomes second,
    // third, first.
    third->Object().SetActive(false);
    first->GoBack();
    first->GoBack();  // already idle: nothing happens
    EXPECT_EQ(prototype.Get<Probe>(), second);
    EXPECT_EQ(prototype.Get<Probe>(), third);
    EXPECT_EQ(prototype.Get<Probe>(), first);
    EXPECT_EQ(test.world.FindObject("Pool - Missile")->GetComponent<Pool>()->CopyCount(), 3u)
        << "a copy deactivated twice was queued once, so no growth was needed";
}

TEST_F(PoolTest, ACopyIsEnabledBeforeItIsPlacedAndReturnsUnderItsPoolFromAnywhere) {
    Probe& prototype = MakeTemplate("Shark");
    Probe* copy = prototype.GetAtPosAndRot<Probe>({3, 4, 0}, engine::Quaternion::FromEuler({0, 0, 90}));
    // The zero position shows that OnEnabled runs before placement, so enabling code cannot rely
    // on the spawn position.
    EXPECT_EQ(copy->positionWhenEnabled, (engine::Vector3{0, 0, 0}));
    EXPECT_NEAR(copy->Object().Position().x, 3.0f, 1e-6f);
    EXPECT_NEAR(copy->Object().EulerAngles().z, 90.0f, 1e-3f);
    engine::SceneObject& elsewhere = test.world.CreateObject("elsewhere");
    copy->Object().SetParent(&elsewhere);
    copy->GoBack();
    EXPECT_EQ(copy->Object().Parent(), test.world.FindObject("Pool - Shark"));
    Probe* again = prototype.Get<Probe>();
    EXPECT_NE(again, copy) << "the other 49 idle copies came back earlier";
}

TEST_F(PoolTest, TheRegistryKeysByTemplateAndStartsAfreshWhenReset) {
    Probe& first = MakeTemplate("Twin");
    Probe& second = MakeTemplate("Twin");
    first.Get<Probe>();
    second.Get<Probe>();
    EXPECT_EQ(Pool::RegistrySize(test.world), 2u);
    EXPECT_EQ(test.world.FindAll<Pool>().size(), 2u);
    Pool::ResetRegistry(test.world);
    first.Get<Probe>();
    EXPECT_EQ(test.world.FindAll<Pool>().size(), 3u) << "a new pool after the round is entered again";
}

TEST_F(PoolTest, TemplatesThatCannotServeAGetAreReportedNotHandedOut) {
    Probe& empty = MakeTemplate("Empty");
    empty.initialPoolSize = 0;
    EXPECT_EQ(empty.Get<Probe>(), nullptr);
    // A deactivated template is refused even though its batch size is left at the default.
    Probe& inactive = MakeTemplate("Inactive");
    inactive.Object().SetActive(false);
    EXPECT_EQ(inactive.Get<Probe>(), nullptr);
    EXPECT_TRUE(test.GetLog().Contains(
        "\"Pool - Empty\" cannot hand out a copy: its template is inactive or makes fewer than one copy"));
    EXPECT_TRUE(test.GetLog().Contains(
        "\"Pool - Inactive\" cannot hand out a copy: its template is inactive or makes fewer than one copy"));
}

TEST_F(PoolTest, AHandleToACopyDoesNotReachItsNextStayInPlay) {
    Probe& prototype = MakeTemplate("Shark");
    // With a single copy in the pool, the next Get has to hand out the same object. The handle
    // therefore ends because of the new hand-out, not because of a different address.
    prototype.initialPoolSize = 1;
    Probe* copy = prototype.Get<Probe>();
    engine::Handle<Probe> handle(copy);
    copy->GoBack();
    EXPECT_TRUE(handle) << "still the same copy while it is idle";
    EXPECT_EQ(prototype.Get<Probe>(), copy);
    EXPECT_FALSE(handle);
}

}  // namespace
