// LineRenderer: points promised by a source are worked out when they are read, once, and never by a
// source that is gone.
#include "engine/render_model/line_renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/render_model/render_components.h"
#include "engine/render_model/render_frame_builder.h"

namespace sl {
namespace {

// A source that numbers its points along x from `start` and counts how often it was asked.
class CountingSource : public Component, public LinePointSource {
    SL_COMPONENT(CountingSource, Component)
public:
    float start = 0.0f;
    mutable int fills = 0;
    void fillLinePoints(std::vector<glm::vec3>& points) const override {
        ++fills;
        for (size_t i = 0; i < points.size(); ++i) points[i] = {start + static_cast<float>(i), 0, 0};
    }
};

SL_DEFINE_COMPONENT(CountingSource, Component) {}

class PendingPoints : public ::testing::Test {
protected:
    void SetUp() override {
        registerRenderComponents();
        GameObject& object = world.createObject("Beam");
        line = object.addComponent<LineRenderer>();
        source = object.addComponent<CountingSource>();
    }
    World world;
    LineRenderer* line = nullptr;
    CountingSource* source = nullptr;
};

TEST_F(PendingPoints, AreFilledAtTheFirstReadOnlyAndOnlyTheLastPromiseIsWorkedOut) {
    line->setPendingPoints(3, *source);
    source->start = 10.0f;
    line->setPendingPoints(4, *source);  // the first promise is dropped unread
    EXPECT_EQ(line->positionCount(), 4);
    EXPECT_EQ(source->fills, 0);
    EXPECT_EQ(line->getPosition(3), glm::vec3(13, 0, 0));
    EXPECT_EQ(line->getPosition(0), glm::vec3(10, 0, 0));
    EXPECT_EQ(source->fills, 1);
    EXPECT_FALSE(line->pointsPending());
}

TEST_F(PendingPoints, EveryWayOfReadingOrChangingThePointsTakesThemFirst) {
    // Each reader or writer finds the promised points in place before it acts.
    struct Case {
        const char* what;
        std::function<glm::vec3(LineRenderer&)> act;
        glm::vec3 expected;
    } cases[] = {
        {"getPosition", [](LineRenderer& l) { return l.getPosition(2); }, {2, 0, 0}},
        {"setPosition", [](LineRenderer& l) { l.setPosition(0, {9, 9, 9}); return l.positions[2]; }, {2, 0, 0}},
        // New points keep the last promised point's value.
        {"setPositionCount", [](LineRenderer& l) { l.setPositionCount(5); return l.positions[4]; }, {2, 0, 0}},
        {"addToFrame",
         [](LineRenderer& l) {
             RenderFrame frame;
             l.addToFrame(frame);
             return frame.linePoints.at(2);
         },
         {2, 0, 0}},
    };
    for (const Case& c : cases) {
        line->setPendingPoints(3, *source);
        EXPECT_EQ(c.act(*line), c.expected) << c.what;
        EXPECT_FALSE(line->pointsPending()) << c.what;
    }
}

TEST_F(PendingPoints, ABuiltFrameDrawsThePromisedPoints) {
    line->setPendingPoints(2, *source);
    RenderFrame frame;
    RenderFrameBuilder().build(world, frame, {1280, 720});
    ASSERT_EQ(frame.lines.size(), 1u);
    ASSERT_EQ(frame.lines[0].pointCount, 2u);
    EXPECT_EQ(frame.linePoints[frame.lines[0].firstPoint + 1], glm::vec3(1, 0, 0));
}

TEST_F(PendingPoints, ASourceThatIsGoneIsNeverCalledAndACopyHasNothingPending) {
    line->setPendingPoints(2, *source);
    const std::unique_ptr<Component> copy = line->cloneComponent();
    EXPECT_FALSE(static_cast<LineRenderer&>(*copy).pointsPending());
    EXPECT_TRUE(line->pointsPending());

    world.destroy(*source);
    world.step(1.0 / 60);  // the source is really gone; its memory may be reused
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->getPosition(1), glm::vec3(0.0f));
    EXPECT_FALSE(line->pointsPending());
}

}  // namespace
}  // namespace sl
