// Damage indicators: styles by name, direction from the main camera, fading, limits.
#include "engine/render_model/damage_indicators.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/core/world.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/render_frame_builder.h"

namespace sl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// GoogleTest builds a new fixture for each test, so marks and style changes don't carry over. The
// camera keeps its default pose at the origin, looking along +Z, which the expected angles rely
// on.
class Indicators : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& camera = world_.createObject("Main Camera");
        camera.setTag("MainCamera");
        camera.addComponent<Camera>();
        manager_ = world_.createObject("Indicators").addComponent<DamageIndicators>();
    }
    RenderFrame build() {
        RenderFrame frame;
        RenderFrameBuilder().build(world_, frame, {1280, 720});
        return frame;
    }
    World world_;
    DamageIndicators* manager_ = nullptr;
};

TEST_F(Indicators, AKeyWithoutARegisteredStyleShowsNothing) {
    EXPECT_FALSE(DamageIndicators::activate(world_, "Modern", {0, 0, 10}, 1.0f));
    EXPECT_TRUE(build().damageMarks.empty());
    // "Classic" works in the other tests, so a refusal here comes from the disabled manager and
    // not from an unknown key.
    manager_->setEnabled(false);
    EXPECT_FALSE(DamageIndicators::activate(world_, "Classic", {0, 0, 10}, 1.0f));
}

TEST_F(Indicators, MarksPointTowardTheSourceAsSeenFromTheMainCamera) {
    struct DirectionCase {
        const char* what;
        glm::vec3 source;
        float angle;
    };
    // Angles are measured on the ground plane from straight ahead, positive to the right, so the
    // source heights 5 and -3 must not change them. The small x of the last case keeps its angle
    // just under +pi; a slightly negative x would give about -pi for nearly the same direction.
    const DirectionCase cases[] = {{"ahead", {0, 5, 20}, 0.0f},
                                   {"right", {20, -3, 0}, glm::half_pi<float>()},
                                   {"left", {-20, 0, 0}, -glm::half_pi<float>()},
                                   {"behind", {0.001f, 0, -20}, glm::pi<float>()}};
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Styles are registered afresh for each case, and the size check below then demands that
        // only this case's mark is present.
        world_.system<DamageIndicatorRegistry>().unregisterStyles(*manager_);
        world_.system<DamageIndicatorRegistry>().registerStyles(*manager_, manager_->styles);
        ASSERT_TRUE(DamageIndicators::activate(world_, "Classic", c.source, 0.5f));
        const RenderFrame frame = build();
        ASSERT_EQ(frame.damageMarks.size(), 1u);
        EXPECT_NEAR(frame.damageMarks[0].angleRadians, c.angle, 1e-3f);
        EXPECT_FLOAT_EQ(frame.damageMarks[0].alpha, 0.5f);
    }
}

TEST_F(Indicators, MarksFadeOverTheSecondHalfOfTheirDurationOnRealTime) {
    manager_->styles[0].duration = 2.0f;
    // The changed style is registered again so that the registry works with the new duration.
    world_.system<DamageIndicatorRegistry>().unregisterStyles(*manager_);
    world_.system<DamageIndicatorRegistry>().registerStyles(*manager_, manager_->styles);
    ASSERT_TRUE(DamageIndicators::activate(world_, "Classic", {0, 0, 10}, 1.0f));
    world_.clock().setTimeScale(0.0);  // paused or in slow motion, a hit still fades away
    // At 0.9 s of 2 s the mark is still in its first half, so alpha is full. At 1.5 s half of the
    // fading second is left, giving 0.5, and at 2.1 s the mark has expired.
    world_.run(0.9, kFrame);
    EXPECT_FLOAT_EQ(build().damageMarks.at(0).alpha, 1.0f);
    world_.run(0.6, kFrame);
    EXPECT_NEAR(build().damageMarks.at(0).alpha, 0.5f, 0.05f);
    world_.run(0.6, kFrame);
    EXPECT_TRUE(build().damageMarks.empty());
}

TEST_F(Indicators, ANewMarkBeyondTheStyleLimitReplacesTheOldest) {
    manager_->styles[0].maxActive = 2;
    world_.system<DamageIndicatorRegistry>().unregisterStyles(*manager_);
    world_.system<DamageIndicatorRegistry>().registerStyles(*manager_, manager_->styles);
    DamageIndicators::activate(world_, "Classic", {0, 0, 10}, 1.0f);
    // The pause makes the mark straight ahead clearly older than the next two, which are added
    // with no time between them.
    world_.run(0.1, kFrame);
    DamageIndicators::activate(world_, "Classic", {10, 0, 0}, 1.0f);
    DamageIndicators::activate(world_, "Classic", {-10, 0, 0}, 1.0f);
    const RenderFrame frame = build();
    ASSERT_EQ(frame.damageMarks.size(), 2u);
    // The marks to the right and left sit at about +1.57 and -1.57 radians, while the one ahead
    // sits at 0 and would fail this bound.
    for (const DamageMark& mark : frame.damageMarks) EXPECT_GT(std::abs(mark.angleRadians), 1.0f);  // the one ahead went
}

TEST_F(Indicators, DisablingTheManagerRemovesItsMarks) {
    DamageIndicators::activate(world_, "Classic", {0, 0, 10}, 1.0f);
    // Here the whole object is switched off, not just the component. The mark is brand new, so it
    // can't have gone by fading.
    manager_->gameObject().setActive(false);
    EXPECT_TRUE(build().damageMarks.empty());
}

}  // namespace
}  // namespace sl
