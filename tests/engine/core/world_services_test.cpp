#include "engine/core/world_services.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "support/test_world.h"

namespace {

class Manager : public engine::ComponentOf<Manager> {};
class OtherManager : public engine::ComponentOf<OtherManager> {};

struct Registry {
    std::vector<int> entries;
};

// Each world answers with its own one of a kind; a destroyed one reads as gone, and one going
// away does not clear the one that replaced it.
TEST(WorldServices, EachWorldHasItsOwnOneOfAKindAndAGoneOneReadsAsEmpty) {
    testing_support::TestWorld first;
    testing_support::TestWorld second;
    Manager& mine = first.world.CreateObject("Manager").AddComponent<Manager>();
    Manager& theirs = second.world.CreateObject("Manager").AddComponent<Manager>();
    first.world.Services().Register(&mine);
    second.world.Services().Register(&theirs);
    EXPECT_EQ(first.world.Services().Find<Manager>(), &mine);
    EXPECT_EQ(second.world.Services().Find<Manager>(), &theirs);
    EXPECT_EQ(first.world.Services().Find<OtherManager>(), nullptr) << "kinds are told apart";

    Manager& successor = first.world.CreateObject("Successor").AddComponent<Manager>();
    first.world.Services().Register(&successor);
    first.world.Services().Unregister(mine);
    EXPECT_EQ(first.world.Services().Find<Manager>(), &successor);

    first.world.Destroy(successor.Object());
    first.RunFrames(1);
    EXPECT_EQ(first.world.Services().Find<Manager>(), nullptr);
    EXPECT_EQ(second.world.Services().Find<Manager>(), &theirs);
}

TEST(WorldServices, AnOwnedObjectIsMadeOnceForEachWorldAndGoesOnClear) {
    testing_support::TestWorld first;
    testing_support::TestWorld second;
    first.world.Services().Owned<Registry>().entries.push_back(1);
    EXPECT_EQ(first.world.Services().Owned<Registry>().entries, std::vector<int>{1});
    EXPECT_TRUE(second.world.Services().Owned<Registry>().entries.empty());
    first.world.Services().Clear();
    EXPECT_TRUE(first.world.Services().Owned<Registry>().entries.empty());
}

}  // namespace
