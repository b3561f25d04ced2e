/*
 * Checks the zoom slider, first its factor text as a plain function and then whole drags through a
 * rig with a HUD. The fixture subscribes to four static events of the controller and writes them
 * into one log, so a test can compare both which events a move raises and their order. Finger
 * input is queued on the rig and a frame is run before the handle, the value and the log are read.
 */
#include "weapon/slider_controller.h"

#include "engine/ui/rect_transform.h"
#include "rig_fixture.h"

namespace rigtest {
namespace {

TEST(SliderFactorText, RoundsUpAndStaysBetweenOneAndTheTopFactor) {
    struct Case {
        float value;
        int top;
        const char* text;
    } cases[] = {
        {0.f, 6, "1X"},   {0.01f, 6, "1X"}, {0.17f, 6, "2X"},   {0.5f, 6, "3X"}, {1.f, 6, "6X"},
        {1.f, 11, "11X"}, {0.5f, 9, "5X"},  {1.5f, 7, "7X"},    {0.5f, 0, "1X"},  // no top factor: 1X, not 0X
    };
    for (const Case& k : cases)
        EXPECT_EQ(SliderController::factorText(k.value, k.top), k.text) << k.value << " of " << k.top;
}

class SliderDrag : public ::testing::Test {
protected:
    SliderDrag() : rig(options()) {
        tokens.push_back(SliderController::onSliderValueChange.subscribe([this](float v) { log.push_back("value " + std::to_string(v)); }));
        tokens.push_back(SliderController::OnSetZoomBG.subscribe([this](bool on) { log.push_back(on ? "bg on" : "bg off"); }));
        tokens.push_back(SliderController::OnTutorialSliderDelegate.subscribe([this] { log.push_back("top"); }));
        tokens.push_back(SliderController::OnUpdateXFactor.subscribe([this](const std::string& t) { log.push_back(t); }));
    }
    // The events are static and outlive the fixture, and their handlers capture this, so they must
    // be gone before log is destroyed. The token indexes follow the order of subscription in the
    // constructor.
    ~SliderDrag() override {
        SliderController::onSliderValueChange.unsubscribe(tokens[0]);
        SliderController::OnSetZoomBG.unsubscribe(tokens[1]);
        SliderController::OnTutorialSliderDelegate.unsubscribe(tokens[2]);
        SliderController::OnUpdateXFactor.unsubscribe(tokens[3]);
    }
    static RigOptions options() {
        RigOptions o;
        o.withHud = true;
        return o;
    }
    RigWorld rig;
    std::vector<std::string> log;
    std::vector<uint64_t> tokens;
};

TEST_F(SliderDrag, TheHandleStopsAtItsTopAndTheValueJumpsToOne) {
    SliderController& s = *rig.slider();
    EXPECT_FLOAT_EQ(s.maxYRect, kSliderTrack);
    rig.pointerDown(1, {kSliderX, kSliderPressY});
    rig.frames(1);
    rig.pointerMove(1, {kSliderX, kSliderPressY + 350.f});  // just below the top limit (400 - 40)
    rig.frames(1);
    EXPECT_NEAR(s.sliderValue, 350.f / 400.f, 1e-5f);
    // The log was not cleared after the press, so this also shows that pressing without moving
    // raises no event.
    EXPECT_EQ(log, (std::vector<std::string>{"value " + std::to_string(350.f / 400.f), "bg on", "6X"}));  // 5.25 rounds up
    log.clear();
    // The handle stops at 360, which alone would give 360 / 400 = 0.9; at the stop the value is
    // set to 1 instead, and only then does "top" appear.
    rig.pointerMove(1, {kSliderX, kSliderPressY + 700.f});  // far past the top: the handle stops there
    rig.frames(1);
    EXPECT_FLOAT_EQ(s.handleRT->anchoredPosition.y, 360.f);
    EXPECT_FLOAT_EQ(s.sliderValue, 1.f);
    EXPECT_EQ(log, (std::vector<std::string>{"value " + std::to_string(1.f), "bg on", "top", "6X"}));
    log.clear();
    rig.pointerMove(1, {kSliderX, -500.f});  // and at the bottom
    rig.frames(1);
    EXPECT_FLOAT_EQ(s.handleRT->anchoredPosition.y, 0.f);
    EXPECT_EQ(log, (std::vector<std::string>{"value " + std::to_string(0.f), "bg off", "1X"}));
}

TEST_F(SliderDrag, ASecondFingerOnTheStripDoesNotMoveTheHandle) {
    SliderController& s = *rig.slider();
    rig.pointerDown(1, {kSliderX, kSliderPressY});
    rig.frames(1);
    rig.pointerMove(1, {kSliderX, kSliderPressY + 100.f});
    rig.frames(1);
    ASSERT_NEAR(s.sliderValue, 0.25f, 1e-5f);
    // This finger travels 320 down, enough to pull the handle from 100 to the bottom if it were
    // followed.
    rig.pointerDown(2, {kSliderX + 10.f, 500.f});
    rig.frames(1);
    rig.pointerMove(2, {kSliderX + 10.f, 180.f});
    rig.frames(1);
    EXPECT_NEAR(s.sliderValue, 0.25f, 1e-5f);
    // The first finger still counts from its own press: 200 / 400 = 0.5.
    rig.pointerMove(1, {kSliderX, kSliderPressY + 200.f});
    rig.frames(1);
    EXPECT_NEAR(s.sliderValue, 0.5f, 1e-5f);
}

TEST_F(SliderDrag, ATrackWithoutHeightKeepsTheValueAtZero) {
    SliderController& s = *rig.slider();
    s.maxYRect = 0.f;  // a track that was never laid out
    rig.pointerDown(1, {kSliderX, kSliderPressY});
    rig.frames(1);
    rig.pointerMove(1, {kSliderX, kSliderPressY + 200.f});
    rig.frames(1);
    // An exact comparison also rejects NaN, which a division by the zero height could give.
    EXPECT_EQ(s.sliderValue, 0.f);
    EXPECT_FLOAT_EQ(s.handleRT->anchoredPosition.y, 0.f);
}

TEST_F(SliderDrag, ADisabledSliderHearsNoDrags) {
    SliderController& s = *rig.slider();
    s.setEnabled(false);
    rig.dragSliderTo(0.5f);
    EXPECT_EQ(s.sliderValue, 0.f);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace rigtest
