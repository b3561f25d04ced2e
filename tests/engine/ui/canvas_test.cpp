#include "engine/ui/canvas.h"

#include "engine/ui/ui_tree.h"
#include "ui_test_support.h"

namespace sl::test {
namespace {

TEST(CanvasScale, BlendsTheWidthAndHeightRatios) {
    Canvas c;  // authored at 1280x720
    struct Case {
        glm::vec2 screen;
        float match;
        float expected;
    } cases[] = {
        {{1280, 720}, 0.5f, 1.f},    {{1920, 1080}, 0.f, 1.5f}, {{1920, 1080}, 1.f, 1.5f},
        {{2560, 720}, 0.f, 2.f},     {{2560, 720}, 1.f, 1.f},   {{2560, 720}, 0.5f, std::sqrt(2.f)},
        {{1280, 1440}, 0.5f, std::sqrt(2.f)}, {{640, 360}, 0.5f, 0.5f},
    };
    for (const Case& k : cases) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.scaleFor(k.screen), k.expected, 1e-5f) << k.screen.x << "x" << k.screen.y << " m " << k.match;
    }
    c.scaleWithScreen = false;
    c.scaleFactor = 2.f;
    EXPECT_FLOAT_EQ(c.scaleFor({1920, 1080}), 2.f);
}

class Layout : public UiTest {
protected:
    void SetUp() override {
        canvas = &makeCanvas("Hud");
        // A pause button pinned 20 units in from the top-right corner.
        GameObject& p = world.createObject("Pause", &canvas->gameObject());
        pause = p.addComponent<RectTransform>();
        pause->place({1, 1}, {-20, -20}, {200, 100}, {1, 1});
        // A bar along the bottom tenth of the screen, inset 10 units on each side.
        GameObject& b = world.createObject("Bar", &canvas->gameObject());
        bar = b.addComponent<RectTransform>();
        bar->anchorMin = {0, 0};
        bar->anchorMax = {1, 0.1f};
        bar->sizeDelta = {-20, 0};
        // Inside the bar, a square centred on its right end.
        GameObject& k = world.createObject("Knob", &b);
        knob = k.addComponent<RectTransform>();
        knob->place({1, 0.5f}, {0, 0}, {30, 30});
    }
    Canvas* canvas = nullptr;
    RectTransform *pause = nullptr, *bar = nullptr, *knob = nullptr;
};

void expectRect(const ScreenRect& r, glm::vec2 min, glm::vec2 size, const char* what) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(r.size.x, size.x, 1e-3f) << what;
    EXPECT_NEAR(r.size.y, size.y, 1e-3f) << what;
}

TEST_F(Layout, AReferenceRectMapsToTheRightPixelsAtEachScreenSize) {
    // At the reference resolution one unit is one pixel.
    expectRect(pause->screenRect(), {1060, 600}, {200, 100}, "pause 1280x720");
    expectRect(bar->screenRect(), {10, 0}, {1260, 72}, "bar 1280x720");
    expectRect(knob->screenRect(), {1255, 21}, {30, 30}, "knob 1280x720");

    // 1920x1080: everything scales by 1.5 and stays pinned to its corner.
    ui.setScreenSize({1920, 1080});
    expectRect(pause->screenRect(), {1920 - 30 - 300, 1080 - 30 - 150}, {300, 150}, "pause 1920x1080");
    expectRect(bar->screenRect(), {15, 0}, {1890, 108}, "bar 1920x1080");

    // A wider screen matched on height: the scale stays 1 and the canvas grows wider.
    canvas->matchWidthOrHeight = 1.f;
    ui.setScreenSize({2560, 720});
    expectRect(pause->screenRect(), {2560 - 20 - 200, 600}, {200, 100}, "pause 2560x720");
    EXPECT_NEAR(bar->rectWidth(), 2540.f, 1e-3f);
    EXPECT_NEAR(bar->rectHeight(), 72.f, 1e-3f);
}

TEST_F(Layout, ScreenPointsBecomeLocalPointsAboutThePivot) {
    ui.setScreenSize({1920, 1080});
    glm::vec2 local{-1.f};
    ASSERT_TRUE(pause->screenToLocal({1920 - 30, 1080 - 30}, local));  // the top-right corner = the pivot
    EXPECT_NEAR(local.x, 0.f, 1e-3f);
    EXPECT_NEAR(local.y, 0.f, 1e-3f);
    ASSERT_TRUE(pause->screenToLocal(pause->screenRect().min, local));  // the lower-left corner
    EXPECT_NEAR(local.x, -200.f, 1e-3f);
    EXPECT_NEAR(local.y, -100.f, 1e-3f);
    const LocalRect r = pause->rect();
    EXPECT_FLOAT_EQ(r.x, -200.f);
    EXPECT_FLOAT_EQ(r.height, 100.f);
    EXPECT_EQ(pause->localToScreen({-100.f, -50.f}), pause->screenRect().center());
}

TEST_F(Layout, ALocalScaleGrowsTheElementAndItsChildrenAboutThePivot) {
    bar->gameObject().transform().setLocalScale({2, 2, 1});
    // The bar's pivot (its centre) stays; it doubles around it.
    expectRect(bar->screenRect(), {640 - 1260, 36 - 72}, {2520, 144}, "scaled bar");
    // The knob's centre was the bar's right end: it moves out with it and doubles too.
    expectRect(knob->screenRect(), {640 + 1260 - 30, 36 - 30}, {60, 60}, "knob in scaled bar");
}

TEST_F(Layout, AnElementOffEveryCanvasHasNoScreenRect) {
    GameObject& loose = world.createObject("Loose");
    auto* rt = loose.addComponent<RectTransform>();
    glm::vec2 local{7.f};
    EXPECT_FALSE(rt->screenToLocal({10, 10}, local));
    EXPECT_EQ(local, glm::vec2(7.f));
    EXPECT_EQ(rt->screenRect().size, glm::vec2(0.f));
    EXPECT_EQ(rt->canvas(), nullptr);
    canvas->setEnabled(false);
    EXPECT_EQ(pause->canvas(), nullptr);
    EXPECT_FALSE(pause->containsScreenPoint({1100, 650}));
}

}  // namespace
}  // namespace sl::test
