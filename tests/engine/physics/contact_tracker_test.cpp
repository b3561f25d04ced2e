/*
 * Tests the tracker that turns the raw touches of each physics step into enter and exit events.
 * Touches are gathered between beginStep and endStep, and endStep reports how the set of pairs
 * differs from that of the step before. Pairs are kept in collider id order, whichever way round a
 * touch names them, and an id counts as the same collider only if both index and generation match.
 * The tracker lives as long as its test, so successive step() calls build on each other.
 */
#include <gtest/gtest.h>

#include "engine/physics/contact_tracker.h"

namespace sl {
namespace {

// The normal and velocity are non-zero and of opposite sign, so a flip of either shows up in the
// events.
ContactEvent touch(ColliderId a, ColliderId b, ContactKind kind = ContactKind::CollisionEnter) {
    ContactEvent e;
    e.kind = kind;
    e.colliderA = a;
    e.colliderB = b;
    e.normal = {0, 1, 0};
    e.relativeVelocity = {0, -3, 0};
    return e;
}

class ContactTrackerTest : public ::testing::Test {
protected:
    // One whole step; the result holds only changes, so a pair that keeps touching yields nothing.
    std::vector<ContactEvent> step(std::initializer_list<ContactEvent> touches) {
        tracker.beginStep();
        for (const ContactEvent& t : touches) tracker.addTouch(t);
        std::vector<ContactEvent> changes;
        tracker.endStep(changes);
        return changes;
    }
    static int count(const std::vector<ContactEvent>& changes, ContactKind kind) {
        int n = 0;
        for (const ContactEvent& e : changes) n += e.kind == kind;
        return n;
    }
    ContactTracker tracker;
    // Ascending indices make the pair order a, b, c, which the tests on ordering rely on.
    ColliderId a{1, 1}, b{2, 1}, c{3, 1};
};

// What the last step left touching, in either order, and only that: a reused slot is another collider.
TEST_F(ContactTrackerTest, RemembersWhichPairsTouchedAtTheLastStep) {
    step({touch(b, a), touch(a, c)});
    EXPECT_TRUE(tracker.wasTouching(a, b));
    EXPECT_TRUE(tracker.wasTouching(b, a));
    EXPECT_TRUE(tracker.wasTouching(c, a));
    // Both touched a, but sharing a partner does not make them a pair.
    EXPECT_FALSE(tracker.wasTouching(b, c));
    EXPECT_FALSE(tracker.wasTouching(a, ColliderId{2, 2})) << "the same index, a later generation";
    tracker.beginStep();  // touches gathered so far do not count until the step ends
    tracker.addTouch(touch(b, c));
    EXPECT_FALSE(tracker.wasTouching(b, c));
    EXPECT_TRUE(tracker.wasTouching(a, b));
    std::vector<ContactEvent> changes;
    tracker.endStep(changes);
    EXPECT_TRUE(tracker.wasTouching(b, c));
    EXPECT_FALSE(tracker.wasTouching(a, b));
}

TEST_F(ContactTrackerTest, EnterWhenAPairStartsTouchingExitWhenItStops) {
    EXPECT_EQ(count(step({touch(a, b)}), ContactKind::CollisionEnter), 1);
    EXPECT_TRUE(step({touch(a, b)}).empty());
    EXPECT_TRUE(step({touch(b, a)}).empty()) << "either order is the same pair";

    // The pair (a, b) goes on touching and stays silent, so the one change is the new pair,
    // reported as (a, c) although it was fed as (c, a).
    auto changes = step({touch(a, b), touch(c, a)});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].colliderA, a);
    EXPECT_EQ(changes[0].colliderB, c);

    changes = step({touch(c, a)});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, ContactKind::CollisionExit);
    EXPECT_EQ(changes[0].colliderB, b);

    changes = step({});
    EXPECT_EQ(count(changes, ContactKind::CollisionExit), 1);
    EXPECT_EQ(tracker.touchingPairCount(), 0u);
    EXPECT_EQ(count(step({touch(a, b)}), ContactKind::CollisionEnter), 1) << "apart for a step, then touching again";
}

// An empty step carries no kind, so the exit's kind has to come from what was remembered when the
// pair entered.
TEST_F(ContactTrackerTest, TriggerPairsEndWithATriggerExit) {
    step({touch(a, b, ContactKind::TriggerEnter)});
    auto changes = step({});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, ContactKind::TriggerExit);
}

// Events are sorted by pair and not grouped by kind, so an enter may stand before an exit. The
// pair (b, c) touches in both steps and gives no event.
TEST_F(ContactTrackerTest, ChangesComeInPairOrder) {
    step({touch(a, c), touch(b, c)});
    auto changes = step({touch(a, b), touch(b, c)});  // (a,b) starts, (a,c) ends
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].kind, ContactKind::CollisionEnter);
    EXPECT_EQ(changes[0].colliderB, b);
    EXPECT_EQ(changes[1].kind, ContactKind::CollisionExit);
    EXPECT_EQ(changes[1].colliderB, c);
}

// Swapping (c, a) to (a, c) reverses the point of view, so the normal's y goes from 1 to -1 and
// the velocity's from -3 to 3.
TEST_F(ContactTrackerTest, PairIsOrderedAndItsVectorsFlippedToMatch) {
    auto entered = step({touch(c, a)});
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0].colliderA, a);
    EXPECT_EQ(entered[0].normal.y, -1.0f);
    EXPECT_EQ(entered[0].relativeVelocity.y, 3.0f);
}

TEST_F(ContactTrackerTest, SeveralTouchesOfOnePairMakeOneEnter) {
    EXPECT_EQ(step({touch(a, b), touch(b, a), touch(a, b)}).size(), 1u);
}

TEST_F(ContactTrackerTest, ANewColliderInAReusedSlotIsANewPair) {
    step({touch(a, b)});
    // Only the generation differs, so comparing indices alone would miss both events.
    ColliderId reused{b.index, b.generation + 1};
    auto changes = step({touch(a, reused)});
    EXPECT_EQ(count(changes, ContactKind::CollisionEnter), 1);
    EXPECT_EQ(count(changes, ContactKind::CollisionExit), 1) << "the old collider's pair ended";
}

}  // namespace
}  // namespace sl
