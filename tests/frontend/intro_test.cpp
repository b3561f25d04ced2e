#include <cmath>
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend/fade_curve.h"
#include "frontend/intro.h"

namespace sl::test {
namespace {

TEST(FadeCurve, ReadsStraightLinesBetweenKeysAndHoldsTheEnds) {
    const FadeCurve curve({{0.f, 0.f}, {0.25f, 1.f}, {0.75f, 1.f}, {1.f, 0.f}});
    struct Case {
        float t, value;
    } cases[] = {{-1.f, 0.f}, {0.f, 0.f}, {0.125f, 0.5f}, {0.25f, 1.f}, {0.5f, 1.f}, {0.875f, 0.5f}, {1.f, 0.f}, {2.f, 0.f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.evaluate(c.t), c.value) << c.t;
    EXPECT_EQ(FadeCurve().evaluate(0.5f), 0.f);
    EXPECT_EQ(FadeCurve({{0.3f, 0.7f}}).evaluate(0.f), 0.7f);
}

// An intro card built the way the splash scene holds one: the parts below it by name, one of them a
// grandchild (found depth-first when no direct child has the name).
class IntroCard : public ::testing::Test {
protected:
    void build(float duration) {
        world = std::make_unique<World>();
        GameObject& root = world->createObject("Intro");
        root.setActive(false);
        intro = root.addComponent<Intro>();
        intro->duration = duration;
        intro->fadeBackground = FadeCurve({{0.f, 1.f}, {1.f, 0.f}});
        intro->fadeText1 = FadeCurve({{0.f, 0.f}, {0.5f, 1.f}, {1.f, 0.25f}});
        intro->fadeText2 = FadeCurve({{0.f, 0.f}, {1.f, 1.f}});
        fade = world->createObject("FadeBlack", &root).addComponent<Image>();
        GameObject& group = world->createObject("Texts", &root);
        text1 = world->createObject("Intro1", &group).addComponent<Image>();
        text2 = world->createObject("Intro2", &root).addComponent<Text>();
        root.setActive(true);
    }
    void frame() { world->step(1.0 / 60); }
    std::unique_ptr<World> world;
    Intro* intro = nullptr;
    Image* fade = nullptr;
    Image* text1 = nullptr;
    Text* text2 = nullptr;
};

TEST_F(IntroCard, FindsItsPartsByName) {
    build(4.f);
    frame();
    EXPECT_EQ(intro->_fade.get(), fade);
    EXPECT_EQ(intro->_text1.get(), text1);
    EXPECT_EQ(intro->_text2.get(), text2);
}

// Duration 4: the curves are read from 0 up to just past 1; the intro deactivates on the first frame
// after 4 s.
TEST_F(IntroCard, FadesOverItsDurationAndLeavesOnTheFirstFrameAfterIt) {
    build(4.f);
    frame();  // starts (finds its parts) and reads t = 0
    EXPECT_FLOAT_EQ(fade->color.a, 1.f);
    EXPECT_FLOAT_EQ(text1->color.a, 0.f);
    int frames = 1;
    float lastT = 0.f;
    while (intro->gameObject().activeSelf() && frames < 1000) {
        lastT = intro->normalisedTime();
        frame();
        ++frames;
    }
    EXPECT_GT(lastT, 1.f);
    EXPECT_LT(lastT, 1.f + 2.f / (60 * 4));
    // 4 s is 240 frames after the first read: the frame that reads t just past 1 is the 242nd.
    EXPECT_EQ(frames, 242);
    EXPECT_FLOAT_EQ(fade->color.a, 0.f);
    EXPECT_NEAR(text1->color.r, 0.25f, 1e-3);
    EXPECT_NEAR(text1->color.a, 0.25f, 1e-3);
    EXPECT_FLOAT_EQ(text2->color.g, 1.f);
}

TEST_F(IntroCard, HalfWayTheTextsAreAtTheirCurvesMiddle) {
    build(4.f);
    for (int i = 0; i < 121; ++i) frame();  // the 121st frame reads t = 0.5
    EXPECT_NEAR(text1->color.a, 1.f, 1e-3);
    EXPECT_NEAR(text1->color.r, 1.f, 1e-3);
    EXPECT_NEAR(fade->color.a, 0.5f, 1e-3);
    EXPECT_EQ(fade->color.r, 0.f);
}

// No duration: nothing to fade and nothing to divide by; the intro shows its end and leaves at once.
TEST_F(IntroCard, AZeroOrNegativeDurationEndsOnTheFirstFrame) {
    for (float duration : {0.f, -2.f}) {
        SCOPED_TRACE(duration);
        build(duration);
        frame();
        EXPECT_FALSE(intro->gameObject().activeSelf());
        for (float v : {fade->color.a, text1->color.a, text1->color.r, text2->color.a}) EXPECT_TRUE(std::isfinite(v));
        EXPECT_FLOAT_EQ(fade->color.a, 0.f);
        EXPECT_FLOAT_EQ(text1->color.a, 0.25f);
    }
}

TEST_F(IntroCard, MissingPartsAreSkipped) {
    world = std::make_unique<World>();
    GameObject& root = world->createObject("Intro");
    intro = root.addComponent<Intro>();
    intro->duration = 0.1f;
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FALSE(root.activeSelf());
}

}  // namespace
}  // namespace sl::test
