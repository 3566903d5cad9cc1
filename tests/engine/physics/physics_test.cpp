/*
 * Places colliders in a test world and checks overlaps in three ways: a sphere query, trigger
 * events raised while frames run, and direct tests between pairs of colliders. The first two build
 * their boxes with the fixture's helper. In the trigger test a move is followed by a frame,
 * because that is when contacts that began are reported.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "support/test_world.h"

namespace {

// Keeps the other object's name for each trigger event and does not merge repeats, so a test sees
// both who was met and how often.
class ContactCounter : public engine::ComponentOf<ContactCounter> {
public:
    std::vector<std::string> contacts;

protected:
    void OnTriggerEnter(engine::Collider& other) override { contacts.push_back(other.Object().Name()); }
};

class PhysicsTest : public ::testing::Test {
protected:
    testing_support::TestWorld test;

    // With the default size a box reaches 0.5 from its position along each axis, which the
    // distances in the tests build on.
    engine::BoxCollider& Box(const char* name, engine::Vector3 position, engine::Vector3 size = engine::Vector3::One()) {
        engine::SceneObject& object = test.world.CreateObject(name);
        object.SetPosition(position);
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.size = size;
        return box;
    }
};

TEST_F(PhysicsTest, OverlapSphereFindsTouchingShapesInCreationOrderAndSkipsInactiveOnes) {
    Box("far", {5, 0, 0});
    // The near face is at 0.59 - 0.5 = 0.09, just inside the query radius of 0.1.
    Box("second", {0.59f, 0, 0});
    // Centred on the query point, so being inactive is all that keeps it out of the result.
    Box("hidden", {0, 0, 0}).Object().SetActive(false);
    Box("third", {0, 0.55f, 0});
    engine::Collider& scaled = Box("scaled", {1.55f, 0, 0});
    scaled.Object().SetLocalScale({3, 1, 1});  // reaches x = 0.05
    Box("in front", {0, 0, -2});  // z matters: a button in front of the play plane is not hit
    std::vector<engine::Collider*> found;
    test.world.Physics().OverlapSphere({0, 0, 0}, 0.1f, found);
    std::vector<std::string> names;
    for (engine::Collider* collider : found) names.push_back(collider->Object().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"second", "third", "scaled"}));
}

TEST_F(PhysicsTest, TriggerEnterIsReportedOnceToBothObjectsWhenAContactBegins) {
    engine::BoxCollider& target = Box("target", {0, 0, 0});
    auto& targetCounter = target.Object().AddComponent<ContactCounter>();
    engine::SceneObject& missile = test.world.CreateObject("missile");
    missile.SetPosition({3, 0, 0});
    auto& sphere = missile.AddComponent<engine::SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = 0.25f;
    auto& missileCounter = missile.AddComponent<ContactCounter>();

    test.RunFrames(1);
    EXPECT_TRUE(missileCounter.contacts.empty());
    // The sphere now reaches x = 0.6 - 0.25 = 0.35, inside the target's face at 0.5. The contact
    // lasts three frames but may be reported once.
    missile.SetPosition({0.6f, 0, 0});
    test.RunFrames(3);
    EXPECT_EQ(missileCounter.contacts, std::vector<std::string>{"target"});
    EXPECT_EQ(targetCounter.contacts, std::vector<std::string>{"missile"});
    missile.SetPosition({3, 0, 0});
    // This frame lets the separation be noticed; without it the missile would go from one
    // overlapping place to another and the contact would never have ended.
    test.RunFrames(1);
    missile.SetPosition({0, 0, 0});
    test.RunFrames(1);
    EXPECT_EQ(missileCounter.contacts.size(), 2u) << "leaving and coming back is a new contact";
}

TEST_F(PhysicsTest, ShapesTakenOnceAFrameGiveTheSameAnswersAsTheCollidersThemselves) {
    // Every pairing of a sphere and a box, apart, touching and overlapping, turned and scaled.
    std::vector<engine::Collider*> colliders;
    const engine::Vector3 places[] = {{0, 0, 0}, {0.75f, 0, 0}, {1.0f, 0.2f, 0}, {0.3f, 0.9f, 0.1f}, {4, 0, 0}};
    for (int index = 0; index < 5; ++index) {
        engine::SceneObject& object = test.world.CreateObject("shape");
        object.SetPosition(places[index]);
        object.SetEulerAngles({0, 0, 30.0f * static_cast<float>(index)});
        object.SetLocalScale({1 + 0.25f * static_cast<float>(index), 1, 1});
        if (index % 2 == 0) {
            colliders.push_back(&object.AddComponent<engine::SphereCollider>());
        } else {
            auto& box = object.AddComponent<engine::BoxCollider>();
            box.size = {0.5f, 1.5f, 1};
            colliders.push_back(&box);
        }
        engine::SceneObject& twin = test.world.CreateObject("twin");
        twin.SetPosition(places[index] * 0.5f);
        // The two branches give unrelated pointer types, so one is cast to the base class for the
        // conditional to have a common type.
        colliders.push_back(index % 2 == 0 ? static_cast<engine::Collider*>(&twin.AddComponent<engine::BoxCollider>())
                                           : &twin.AddComponent<engine::SphereCollider>());
    }
    int overlapping = 0;
    for (const engine::Collider* trigger : colliders) {
        // Takes ordered pairs, so each pair is tried both ways round and each collider also meets
        // itself.
        for (const engine::Collider* other : colliders) {
            const bool expected = trigger->Overlaps(*other);
            EXPECT_EQ(engine::Collider::Overlap(trigger->ShapeNow(), other->ShapeNow()), expected);
            overlapping += expected ? 1 : 0;
        }
    }
    // Pairs of a collider with itself give at most 10 overlaps, so a higher count proves that
    // different shapes met as well.
    EXPECT_GT(overlapping, static_cast<int>(colliders.size())) << "the placements overlap in more pairs than themselves";
}

}  // namespace
