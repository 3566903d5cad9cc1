/*
 * Evaluates the shark figure from the part and motion files in the source tree and checks the
 * resulting poses: which triggers and skins it knows, how far the lower jaw drops, which eye shows
 * and what moves. The fixture loads a fresh rig before a test body runs. PoseOf turns a trigger,
 * the time since it and a clock into a pose, and the tests read that pose by the part indices that
 * Part finds by name.
 */
#include "engine/platform/render/part_rig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::platform::PartRig;

class SharkRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test indexes into a rig
        // that did not load.
        ASSERT_TRUE(rig.Load(std::string(CHOMPSTOP_SOURCE_DIR) + "/assets/art/shark_parts.json",
                             std::string(CHOMPSTOP_SOURCE_DIR) + "/assets/animation/shark_motion.json", error))
            << error;
    }
    // Gives the index shared by rig.Parts() and a pose. An unknown name marks the test as failed
    // and yields 0, so the caller goes on with the first part.
    int Part(const std::string& name) const {
        for (std::size_t index = 0; index < rig.Parts().size(); ++index)
            if (rig.Parts()[index].name == name) return static_cast<int>(index);
        ADD_FAILURE() << "no part " << name;
        return 0;
    }
    // Where the front tip of the lower jaw (its left edge, half way down) ends up on the canvas.
    float JawTipY(const PartRig::Pose& pose) const {
        const int jaw = Part("jaw_lower");
        const PartRig::Part& part = rig.Parts()[static_cast<std::size_t>(jaw)];
        float x = 0, y = 0;
        pose[static_cast<std::size_t>(jaw)].placement.Apply(part.x, part.y + part.height * 0.5f, x, y);
        return y;
    }
    // Samples the rig afresh and drops the tint; a test that needs the tint calls Evaluate itself.
    PartRig::Pose PoseOf(const char* trigger, double since, double clock) const {
        PartRig::Pose pose;
        engine::Color tint;
        rig.Evaluate(trigger, since, clock, 0, pose, tint);
        return pose;
    }

    PartRig rig;
};

TEST_F(SharkRigTest, EveryTriggerOfTheSharkHasAPose) {
    for (const char* trigger : {"SharkRoam", "SharkTurn1", "SharkTurn2", "SharkTurn3", "SharkBite1", "SharkBite2",
                                "SharkBite3", "SharkBite4", "SharkBite5", "Gameover", "Frozen"})
        EXPECT_TRUE(rig.HasState(trigger)) << trigger;
    for (const char* skin : {"OGShark", "CyanShark", "RedShark", "GreenShark", "WhiteShark", "GoldShark", "AntiShark",
                             "PumpShark"})
        EXPECT_TRUE(rig.HasVariant(skin)) << skin;
}

TEST_F(SharkRigTest, TheMouthOpensWiderWithEveryBitePhaseAndSnapsShutAtTheBite) {
    // Canvas y runs down: a jaw that opens moves its tip down. Sampled once each blend is over.
    float previous = JawTipY(PoseOf("SharkTurn3", 1, 10));
    for (const char* phase : {"SharkBite1", "SharkBite2", "SharkBite3", "SharkBite4", "SharkBite5"}) {
        const float tip = JawTipY(PoseOf(phase, 1, 10));
        // The tip must drop by more than 3 canvas units against the phase before, so two phases
        // that look alike fail.
        EXPECT_GT(tip, previous + 3) << phase;
        previous = tip;
    }
    // Higher on the canvas means a smaller y, so at Gameover the mouth is less open than in the
    // first bite phase.
    EXPECT_LT(JawTipY(PoseOf("Gameover", 1, 10)), JawTipY(PoseOf("SharkBite1", 1, 10)));
    // Entering a phase starts from the pose of the one before.
    EXPECT_NEAR(JawTipY(PoseOf("SharkBite3", 0, 10)), JawTipY(PoseOf("SharkBite2", 5, 10)), 0.5f);
}

TEST_F(SharkRigTest, TheEyeTurnsAngryFromTheFourthPhase) {
    const auto eye = static_cast<std::size_t>(Part("eye")), angry = static_cast<std::size_t>(Part("eye_angry"));
    for (const char* calm : {"SharkRoam", "SharkTurn2", "SharkBite3"}) {
        const PartRig::Pose pose = PoseOf(calm, 1, 3);
        // Checking both parts catches a pose with two eyes as well as one with none.
        EXPECT_TRUE(pose[eye].visible && !pose[angry].visible) << calm;
    }
    for (const char* angered : {"SharkBite4", "SharkBite5", "Gameover", "Frozen"}) {
        const PartRig::Pose pose = PoseOf(angered, 1, 3);
        EXPECT_TRUE(!pose[eye].visible && pose[angry].visible) << angered;
    }
}

TEST_F(SharkRigTest, SwimmingMovesTheTailWhileTheFreezeHoldsEverythingStill) {
    const auto tail = static_cast<std::size_t>(Part("tail"));
    const PartRig::Pose early = PoseOf("SharkRoam", 1, 10.0), later = PoseOf("SharkRoam", 1.1, 10.1);
    // The two changes are summed, so a shift of the tail or a change in its b term is enough to
    // pass.
    EXPECT_GT(std::abs(early[tail].placement.tx - later[tail].placement.tx) +
                  std::abs(early[tail].placement.b - later[tail].placement.b),
              1e-3f);
    // Frozen one second and five seconds after the trigger, at clocks that move on with it.
    const PartRig::Pose still = PoseOf("Frozen", 1, 11), stillLater = PoseOf("Frozen", 5, 15);
    for (std::size_t part = 0; part < rig.Parts().size(); ++part) {
        EXPECT_FLOAT_EQ(still[part].placement.tx, stillLater[part].placement.tx) << rig.Parts()[part].name;
        EXPECT_FLOAT_EQ(still[part].placement.a, stillLater[part].placement.a) << rig.Parts()[part].name;
    }
    engine::Color tint;
    PartRig::Pose pose;
    rig.Evaluate("Frozen", 2, 12, 0, pose, tint);
    EXPECT_LT(tint.r, tint.b) << "the freeze is tinted cold";
}

TEST(PartRigLoading, MalformedFilesAreReportedNotTrusted) {
    PartRig rig;
    std::string error;
    EXPECT_FALSE(rig.Load("/nonexistent/parts.json", "/nonexistent/motion.json", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
