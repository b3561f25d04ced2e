/*
 * Runs the UI drawing step over small hand-made canvases and checks the render frame it fills.
 * Each test builds elements, calls appendUi once and reads back the frame's rects and texts, whose
 * order is held in a separate list of kind and index. Elements are placed in canvas units measured
 * from the bottom left, while the frame holds pixels measured from the top left, so most expected
 * values combine a scale with a vertical flip.
 */
#include "engine/ui/ui_draw.h"

#include "engine/render_model/render_frame.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui_test_support.h"

namespace sl::test {
namespace {

class Drawing : public UiTest {
protected:
    RenderFrame frameData;

    // The colours' red channel names each rect in these tests.
    std::vector<float> rectReds() const {
        std::vector<float> reds;
        // An item's index points into the array for its own kind, so the kind must be checked
        // before uiRects is read.
        for (const UiItemRef& item : frameData.uiOrder)
            if (item.kind == UiItemKind::Rect) reds.push_back(frameData.uiRects[item.index].color.r);
        return reds;
    }
    Image& coloured(GameObject& go, float red) {
        Image* img = go.getComponent<Image>();
        img->color = {red, 1, 1, 1};
        return *img;
    }
};

TEST_F(Drawing, CanvasesBySortOrderThenHierarchyOrder) {
    // Top is made first, so creation order alone would draw it first; its higher sort order must
    // put it last.
    Canvas& top = makeCanvas("Top", 5);
    Canvas& bottom = makeCanvas("Bottom", 0);
    GameObject& a = element("A", bottom.gameObject(), {0, 0}, {10, 10});
    GameObject& a1 = element("A1", a, {0, 0}, {5, 5});
    GameObject& b = element("B", bottom.gameObject(), {0, 0}, {10, 10});
    GameObject& t = element("T", top.gameObject(), {0, 0}, {10, 10});
    GameObject& hidden = element("Hidden", bottom.gameObject(), {0, 0}, {10, 10});
    GameObject& clear = element("Clear", bottom.gameObject(), {0, 0}, {10, 10});
    coloured(a, 0.1f);
    coloured(a1, 0.2f);
    coloured(b, 0.3f);
    coloured(t, 0.9f);
    coloured(hidden, 0.5f);
    // Full transparency leaves an element out of the frame, just as being inactive does for
    // Hidden.
    coloured(clear, 0.6f).color.a = 0.f;
    hidden.setActive(false);
    appendUi(world, frameData);
    // Parent, then its child, then the next sibling, and the higher canvas at the end: A, A1, B,
    // T.
    const std::vector<float> expected{0.1f, 0.2f, 0.3f, 0.9f};
    EXPECT_EQ(rectReds(), expected);
}

TEST_F(Drawing, RectsAreTopLeftPixelsAndKeepTheirFill) {
    // 1920 / 1280 gives a scale of 1.5, so x 100 becomes 150 and the 200x20 bar becomes 300x30.
    ui.setScreenSize({1920, 1080});
    Canvas& c = makeCanvas("Hud");
    GameObject& bar = element("Health", c.gameObject(), {100, 600}, {200, 20});  // canvas units, from the bottom
    Image& img = coloured(bar, 1.f);
    img.fillMethod = Image::FillMethod::Horizontal;
    img.fillAmount = 0.4f;
    img.sprite = "health_fill";
    appendUi(world, frameData);
    ASSERT_EQ(frameData.uiRects.size(), 1u);
    const UiRect& r = frameData.uiRects[0];
    EXPECT_FLOAT_EQ(r.rect.x, 150.f);
    // The bar's top edge is at 620 units, or 930 pixels from the bottom, which is 150 from the
    // top.
    EXPECT_FLOAT_EQ(r.rect.y, 1080.f - (600.f + 20.f) * 1.5f);
    EXPECT_FLOAT_EQ(r.rect.width, 300.f);
    EXPECT_FLOAT_EQ(r.rect.height, 30.f);
    EXPECT_EQ(r.fill, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(r.fillAmount, 0.4f);
    EXPECT_EQ(r.shape, UiShape::Image);
    EXPECT_EQ(frameData.imageName(r.image), "health_fill");
}

TEST_F(Drawing, TextsScaleWithTheCanvasAndKeepTheirPlaceInTheOrder) {
    // Twice the 1280x720 reference, so font size 30 becomes 60 pixels and the panel's width of 400
    // becomes 800.
    ui.setScreenSize({2560, 1440});
    Canvas& c = makeCanvas("Hud");
    GameObject& panel = element("Panel", c.gameObject(), {0, 0}, {400, 100});
    GameObject& label = world.createObject("Ammo", &panel);
    auto* text = label.addComponent<Text>();
    text->text = "5/10";
    text->fontSize = 30;
    text->alignment = Text::Alignment::Right;
    GameObject& empty = world.createObject("Empty", &panel);
    empty.addComponent<Text>();  // no string: nothing to draw
    appendUi(world, frameData);
    // The panel's rect comes first and the Ammo text second; the empty text adds no entry.
    ASSERT_EQ(frameData.uiOrder.size(), 2u);
    EXPECT_EQ(frameData.uiOrder[1].kind, UiItemKind::Text);
    const UiText& t = frameData.uiTexts[0];
    EXPECT_EQ(frameData.textOf(t), "5/10");
    EXPECT_FLOAT_EQ(t.pixelSize, 60.f);
    EXPECT_EQ(t.alignH, TextAlignH::Right);
    EXPECT_EQ(t.alignV, TextAlignV::Middle);
    EXPECT_FLOAT_EQ(t.rect.width, 800.f);  // a text without its own rect fills its parent
}

TEST_F(Drawing, ASliderDrawsTrackFillAndHandle) {
    Canvas& c = makeCanvas("Hud");
    GameObject& go = world.createObject("Zoom", &c.gameObject());
    go.addComponent<RectTransform>()->place({0, 0}, {100, 100}, {40, 400}, {0, 0});
    auto* s = go.addComponent<Slider>();
    s->direction = Slider::Direction::BottomToTop;
    // A quarter of the 400-unit track is 100, so the fill runs from 100 to 200 units above the
    // bottom.
    s->setValue(0.25f);
    // The first number is the length along the slider and the second the width across it, so on a
    // vertical slider the handle is 60 wide and 20 high.
    s->handleSize = {20, 60};
    appendUi(world, frameData);
    ASSERT_EQ(frameData.uiRects.size(), 3u);
    const PixelRect& track = frameData.uiRects[0].rect;
    const PixelRect& fill = frameData.uiRects[1].rect;
    const PixelRect& handle = frameData.uiRects[2].rect;
    EXPECT_FLOAT_EQ(track.y, 720.f - 500.f);
    EXPECT_FLOAT_EQ(fill.height, 100.f);
    EXPECT_FLOAT_EQ(fill.y, 720.f - 200.f);  // grows from the bottom
    EXPECT_FLOAT_EQ(handle.width, 60.f);
    EXPECT_FLOAT_EQ(handle.height, 20.f);
    EXPECT_FLOAT_EQ(handle.y, 720.f - 210.f);  // centred on the value, 200 units up
    // The track's middle is at 100 + 20 = 120, and half the handle's width of 60 is taken off.
    EXPECT_FLOAT_EQ(handle.x, 90.f);
}

TEST_F(Drawing, AButtonTintsItsOwnImage) {
    Canvas& c = makeCanvas("Hud");
    GameObject& go = element("Fire", c.gameObject(), {0, 0}, {100, 100});
    auto* b = go.addComponent<Button>();
    // No UI frame is run before drawing, so the tint has to follow from the button's state at the
    // time of appendUi.
    b->interactable = false;
    appendUi(world, frameData);
    // One rect only: the button recolours the image on its own object and draws nothing extra.
    ASSERT_EQ(frameData.uiRects.size(), 1u);
    EXPECT_FLOAT_EQ(frameData.uiRects[0].color.a, b->disabledTint.a);
}

}  // namespace
}  // namespace sl::test
