#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A held start's ordinary lines reach the console only when it is released, but a warning does
// not wait and takes the lines before it along, so the console's order stays the log's.
TEST(Log, HeldLinesAreEchoedInOrderOnReleaseOrWithTheFirstWarning) {
    engine::Log log;
    log.HoldEcho();
    testing::internal::CaptureStderr();
    log.Info("one");
    log.Info("two");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(log.Contains("one"));

    testing::internal::CaptureStderr();
    log.Warning("three");
    log.Info("four");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "one\ntwo\nwarning: three\n");

    testing::internal::CaptureStderr();
    log.ReleaseEcho();
    log.Info("five");
    log.ReleaseEcho();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "four\nfive\n");
}

// Lines the log no longer keeps are not echoed late (nor read past the start of what it keeps).
TEST(Log, AHeldLogEchoesOnlyTheLinesItStillKeeps) {
    engine::Log log(engine::Log::Echo::ToStandardError, 2);
    log.HoldEcho();
    testing::internal::CaptureStderr();
    for (const char* line : {"a", "b", "c"}) log.Info(line);
    log.Error("d");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "b\nc\nerror: d\n");

    engine::Log silent(engine::Log::Echo::Silent);
    silent.HoldEcho();
    testing::internal::CaptureStderr();
    silent.Info("quiet");
    silent.ReleaseEcho();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
