/*
 * Shoots a pane that has someone standing behind it: each hit first raises a static event with
 * that person's transform, then takes hit points from the pane, until it breaks as an ordinary
 * breakable does.
 */
#include "characters/breakable_with_person.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"

namespace damagetest {
namespace {

TEST(BreakableWithPerson, AHitTellsWhoStandsBehindThenBreaksThePaneAsAnyBreakable) {
    sl::World world;
    sl::GameObject& behind = world.createObject("Sniper");
    sl::GameObject& glass = world.createObject("Window");
    glass.addComponent<sl::BoxCollider>();
    auto* pane = glass.addComponent<BreakableWithPerson>();
    pane->enemy = &behind;
    EXPECT_FLOAT_EQ(pane->hitPoints, 150.f);

    struct Call {
        sl::Transform* who;
        bool head, body;
        float hpWhenTold;
    };
    std::vector<Call> calls;
    // The event is static and the handler holds references to locals, so it must be unsubscribed
    // before they go out of scope.
    const uint64_t token = BreakableWithPerson::OnEnemyHit.subscribe(
        [&](sl::Transform* who, bool head, bool body, glm::vec3 dir, glm::vec3 from) {
            EXPECT_EQ(dir, glm::vec3(0.f));
            EXPECT_EQ(from, glm::vec3(0.f));
            calls.push_back({who, head, body, pane->hitPoints});
        });
    // 100 off 150 leaves 50, so the pane survives this hit; the next takes it past zero, which
    // also disables its collider.
    pane->ApplyDamage(100.f);
    EXPECT_FALSE(pane->broken);
    pane->ApplyDamage(100.f);
    BreakableWithPerson::OnEnemyHit.unsubscribe(token);

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].who, &behind.transform());
    EXPECT_FALSE(calls[0].head);
    EXPECT_TRUE(calls[0].body);
    EXPECT_FLOAT_EQ(calls[0].hpWhenTold, 150.f);  // told before the damage lands
    EXPECT_TRUE(pane->broken);
    EXPECT_FALSE(glass.getComponent<sl::BoxCollider>()->enabled());
}

}  // namespace
}  // namespace damagetest
