// Canvases as layers: a modal canvas shuts the canvases below it off from pointers and dims them; a canvas
// that overrides the sorting is a layer of its own inside another; an expanding canvas keeps its reference
// rect inside any screen.
#include "engine/render_model/render_frame.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_draw.h"
#include "engine/ui/ui_tree.h"
#include "ui_test_support.h"

namespace sl::test {
namespace {

class Layers : public UiTest {
protected:
    void SetUp() override {
        hud = &makeCanvas("Hud", 0);
        fire = &element("Fire", hud->gameObject(), {1000, 100}, {200, 200});
        fireButton = fire->addComponent<Button>();
        probe(*fire, "fire");
        screen = &makeCanvas("Screen", 20);
        panel = &element("Panel", screen->gameObject(), {300, 100}, {600, 500});
        probe(*panel, "panel");
        screen->gameObject().setActive(false);
    }
    void showScreen(bool modal) {
        screen->modal = modal;
        screen->gameObject().setActive(true);
    }
    Canvas* hud = nullptr;
    Canvas* screen = nullptr;
    GameObject* fire = nullptr;
    GameObject* panel = nullptr;
    Button* fireButton = nullptr;
};

TEST_F(Layers, AModalScreenLeavesNothingBelowItReachable) {
    const glm::vec2 onFire{1100, 200};  // beside the panel, not under it
    showScreen(false);
    EXPECT_EQ(ui.hitTest(onFire).object, fire);
    EXPECT_TRUE(ui.isReachable(*fire));
    screen->gameObject().setActive(false);

    showScreen(true);
    EXPECT_EQ(ui.hitTest(onFire).object, nullptr);
    EXPECT_FALSE(ui.isReachable(*fire));
    EXPECT_TRUE(ui.isReachable(*panel));
    EXPECT_EQ(ui.findButton("Fire"), nullptr);
    EXPECT_EQ(ui.findButton("Fire", false), fireButton);  // still shown, only out of reach
    tap(1, onFire);
    frame();
    EXPECT_TRUE(journal.empty());

    screen->gameObject().setActive(false);
    EXPECT_EQ(ui.hitTest(onFire).object, fire);
}

TEST_F(Layers, AHoldOnTheHudIsCancelledWhenAModalScreenOpens) {
    ui.pointerDown(3, {1100, 200});
    frame();
    showScreen(true);
    frame();
    ui.pointerUp(3, {1100, 200});
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"fire.down#3", "fire.up#3!"}));
}

TEST_F(Layers, AModalCanvasDimsWhatIsBelowIt) {
    showScreen(true);
    screen->dimColor = {0, 0, 0, 0.5f};
    RenderFrame f;
    appendUi(world, f);
    ASSERT_EQ(f.uiRects.size(), 3u);  // fire, the dim, the panel
    EXPECT_EQ(f.uiRects[1].rect.width, 1280.f);
    EXPECT_EQ(f.uiRects[1].rect.height, 720.f);
    EXPECT_EQ(f.uiRects[1].color.a, 0.5f);
}

// A dialog inside the screens' canvas (sort order 0) that must cover the header's canvas (sort order 5).
TEST_F(Layers, ADialogOverridingTheSortingCoversAHigherCanvas) {
    Canvas& screens = makeCanvas("Screens", 0);
    Canvas& header = makeCanvas("Header", 5);
    GameObject& coins = element("Coins", header.gameObject(), {0, 620}, {300, 100});
    coins.addComponent<Button>();
    GameObject& dialogObject = world.createObject("Dialog", &screens.gameObject());
    GameObject& ok = element("Ok", dialogObject, {100, 600}, {300, 100});
    ok.addComponent<Button>();
    EXPECT_EQ(ui.hitTest({150, 650}).object, &coins);

    auto* dialog = dialogObject.addComponent<Canvas>();
    dialog->overrideSorting = true;
    dialog->modal = true;
    dialog->sortOrder = 50;
    EXPECT_EQ(ui::rootCanvasOf(ok), dialog);
    EXPECT_EQ(ui.hitTest({150, 650}).object, &ok);
    EXPECT_FALSE(ui.isReachable(coins));
    // Drawn once, after the header, and not again as part of the screens' canvas.
    RenderFrame f;
    appendUi(world, f);
    ASSERT_EQ(f.uiRects.size(), 4u);  // the fixture's fire, coins, the dim, ok
    EXPECT_EQ(f.uiRects[1].rect.y, 0.f);  // coins: top-left pixels
    EXPECT_EQ(f.uiRects[2].rect.width, 1280.f);
    EXPECT_EQ(f.uiRects[3].rect.x, 100.f);
}

// A canvas in the safe area anchors to the safe area's edges; a damaged safe area means the whole screen.
TEST_F(Layers, ASafeAreaCanvasAnchorsToTheSafeEdges) {
    ui.setScreenSize({2400, 1080});
    Canvas& safe = makeCanvas("Safe", 5);
    safe.safeArea = true;
    safe.expand = true;
    GameObject& corner = world.createObject("Corner", &safe.gameObject());
    corner.addComponent<RectTransform>()->place({1, 0}, {-20, 20}, {100, 100}, {1, 0});
    ui.setSafeArea({{110, 0}, {2180, 1080}});
    ScreenRect r = ui.screenRectOf(corner);
    EXPECT_NEAR(r.max().x, 2290.f - 20.f * 1.5f, 1e-3f);  // scale 1.5 at 1080 pixels high
    EXPECT_NEAR(r.min.y, 30.f, 1e-3f);
    for (const ScreenRect bad : {ScreenRect{{-5, 0}, {2400, 1080}}, ScreenRect{{0, 0}, {0, 0}}}) {
        ui.setSafeArea(bad);
        EXPECT_EQ(ui.safeArea().size, glm::vec2(2400, 1080));
    }
    r = ui.screenRectOf(corner);
    EXPECT_NEAR(r.max().x, 2400.f - 30.f, 1e-3f);
}

TEST(CanvasExpand, TheReferenceRectFitsInsideEveryScreenShape) {
    Canvas c;  // authored at 1280x720
    c.expand = true;
    struct Case {
        glm::vec2 screen;
        float scale;
    } cases[] = {{{1280, 720}, 1.f}, {{2400, 1080}, 1.5f}, {{1024, 768}, 0.8f}, {{2732, 2048}, 2732.f / 1280.f},
                 {{2520, 1080}, 1.5f}, {{1080, 2400}, 1080.f / 1280.f}};
    for (const Case& k : cases) {
        EXPECT_NEAR(c.scaleFor(k.screen), k.scale, 1e-4f) << k.screen.x << "x" << k.screen.y;
        const glm::vec2 size = k.screen / c.scaleFor(k.screen);
        EXPECT_GE(size.x, 1280.f - 0.01f);
        EXPECT_GE(size.y, 720.f - 0.01f);
    }
}

}  // namespace
}  // namespace sl::test
