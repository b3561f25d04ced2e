#include "engine/ui/slider.h"

#include "ui_test_support.h"

namespace sl::test {
namespace {

// A vertical zoom-style slider, 40 x 400 canvas units from (100, 100), on a 1920x1080 screen so canvas
// units and pixels differ (scale 1.5).
class Sliders : public UiTest {
protected:
    void SetUp() override {
        ui.setScreenSize({1920, 1080});
        Canvas& canvas = makeCanvas("Hud");
        GameObject& go = world.createObject("Zoom", &canvas.gameObject());
        go.addComponent<RectTransform>()->place({0, 0}, {100, 100}, {40, 400}, {0, 0});
        slider = go.addComponent<Slider>();
        slider->direction = Slider::Direction::BottomToTop;
        slider->valueChanged.subscribe([this](float v) { values.push_back(v); });
    }
    // A canvas point as a screen pixel.
    static glm::vec2 px(float x, float y) { return glm::vec2(x, y) * 1.5f; }

    Slider* slider = nullptr;
    std::vector<float> values;
};

// A handle kept inside its track: at either end it lies wholly on the track, and a press on the handle's
// centre at the ends reads the end values.
TEST_F(Sliders, AHandleInsideItsTrackNeverHangsPastIt) {
    slider->handleInsideTrack = true;
    slider->handleSize = {40, 0};
    for (float v : {0.f, 0.5f, 1.f}) {
        slider->setValue(v);
        LocalRect fill, handle;
        slider->parts({0, 0}, {40, 400}, fill, handle);
        EXPECT_GE(handle.y, 0.f) << v;
        EXPECT_LE(handle.y + handle.height, 400.f) << v;
        EXPECT_NEAR(fill.height, v == 0.f ? 0.f : v == 1.f ? 400.f : 200.f, 1e-4f) << v;
    }
    ui.pointerDown(0, px(120, 100 + 20));  // the handle's centre at the bottom
    frame();
    EXPECT_NEAR(slider->value(), 0.f, 1e-5f);
    ui.pointerMove(0, px(120, 500 - 20));  // and at the top
    frame();
    EXPECT_NEAR(slider->value(), 1.f, 1e-5f);
    ui.pointerUp(0, px(120, 480));
    frame();
}

TEST_F(Sliders, ADragAlongTheTrackSetsTheValueAndRaisesEachChange) {
    ui.pointerDown(0, px(120, 100));  // the bottom edge
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    EXPECT_TRUE(values.empty());  // it was 0 already: no change, no event
    ui.pointerMove(0, px(125, 300));  // half way up (a little off the centre line)
    frame();
    EXPECT_NEAR(slider->value(), 0.5f, 1e-5f);
    ui.pointerMove(0, px(400, 900));  // far above and beside the track: the value stops at the top
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    ui.pointerMove(0, px(120, 20));  // below it
    ui.pointerUp(0, px(120, 20));
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_NEAR(values[0], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(values[1], 1.f);
    EXPECT_FLOAT_EQ(values[2], 0.f);
}

TEST_F(Sliders, ValuesFollowRangeWholeNumbersAndDirection) {
    struct Case {
        Slider::Direction direction;
        float minValue, maxValue;
        bool whole;
        glm::vec2 at;  // canvas point
        float expected;
    } cases[] = {
        {Slider::Direction::BottomToTop, 0, 10, true, {120, 100 + 400 * 0.33f}, 3},
        {Slider::Direction::BottomToTop, 0, 10, true, {120, 100 + 400 * 0.36f}, 4},
        {Slider::Direction::TopToBottom, 0, 1, false, {120, 400}, 0.25f},
        {Slider::Direction::BottomToTop, -1, 1, false, {120, 300}, 0.f},
        {Slider::Direction::LeftToRight, 0, 1, false, {130, 200}, 0.75f},  // along the 40 wide side
        {Slider::Direction::RightToLeft, 0, 1, false, {130, 200}, 0.25f},
    };
    for (const Case& c : cases) {
        slider->direction = c.direction;
        slider->minValue = c.minValue;
        slider->maxValue = c.maxValue;
        slider->wholeNumbers = c.whole;
        slider->setValueWithoutNotify(c.minValue);
        tap(0, px(c.at.x, c.at.y));
        frame();
        EXPECT_NEAR(slider->value(), c.expected, 1e-4f) << static_cast<int>(c.direction) << " at " << c.at.y;
    }
}

TEST_F(Sliders, ANonInteractableSliderIgnoresThePointerButCodeStillSetsIt) {
    slider->interactable = false;
    ui.pointerDown(0, px(120, 300));
    ui.pointerMove(0, px(120, 450));
    ui.pointerUp(0, px(120, 450));
    frame();
    EXPECT_FLOAT_EQ(slider->value(), 0.f);
    slider->setValue(2.f);  // clamped to the range
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    EXPECT_EQ(values, (std::vector<float>{1.f}));
    slider->setValue(1.f);  // unchanged: no event
    EXPECT_EQ(values.size(), 1u);
}

TEST_F(Sliders, BoundListenersReceiveTheNewValue) {
    float seen = -1;
    slider->onValueChanged.addListener([&](const MethodArg& a) { seen = argAsFloat(a); });
    slider->setNormalizedValue(0.25f);
    EXPECT_FLOAT_EQ(seen, 0.25f);
}

}  // namespace
}  // namespace sl::test
