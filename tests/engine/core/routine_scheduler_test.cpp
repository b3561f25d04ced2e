// The scheduler's name table: routine and delayed-call names kept once for the run.
#include "engine/core/routine_scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../support/allocation_count.h"
#include "engine/core/world.h"

namespace sl::test {
namespace {

TEST(RoutineNames, ATextIsKeptOnceAndOutlivesTheStringItCameFrom) {
    std::string_view first;
    {
        std::string name = "routine-names-outlive";
        first = RoutineScheduler::intern(name);
        name.assign(name.size(), 'x');  // the caller's text changes and goes: the kept one does not
    }
    EXPECT_EQ(first, "routine-names-outlive");
    EXPECT_EQ(RoutineScheduler::intern("routine-names-outlive").data(), first.data());
    EXPECT_NE(RoutineScheduler::intern("routine-names-outlivE").data(), first.data());
    EXPECT_TRUE(RoutineScheduler::intern("").empty());
}

// Far more names than the first table and block hold, and one longer than a block: every one keeps its
// text and its place however often the table grows.
TEST(RoutineNames, ManyNamesAndAVeryLongOneAllKeepTheirText) {
    std::vector<std::string> texts;
    std::vector<std::string_view> kept;
    texts.push_back(std::string(40000, 'L'));
    for (int i = 0; i < 5000; ++i) texts.push_back("routine-names-many-" + std::to_string(i));
    for (const std::string& text : texts) kept.push_back(RoutineScheduler::intern(text));
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(kept[i], texts[i]) << i;
        ASSERT_EQ(RoutineScheduler::intern(texts[i]).data(), kept[i].data()) << i;
    }
}

class Waiter : public Component {
public:
    Routine waitASecond() { co_await waitSeconds(1.0); }
};

// A character's first alert starts a routine whose name the run has not seen yet, long after the level
// loaded: neither the name nor the routine's entry or frame may cost an allocation in that frame.
TEST(RoutineNames, ARoutineStartedUnderANewNameAllocatesNothing) {
    World world;
    auto* waiter = static_cast<Waiter*>(world.createObject("W").addComponent(std::make_unique<Waiter>()));
    world.step(1.0 / 60.0);
    const int allocations = allocationsDuring([&] {
        waiter->startRoutine("routine-names-first-alert", waiter->waitASecond());
        RoutineScheduler::intern("routine-names-another-new-one");
    });
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(waiter->isRoutineRunning("routine-names-first-alert"));
}

}  // namespace
}  // namespace sl::test
