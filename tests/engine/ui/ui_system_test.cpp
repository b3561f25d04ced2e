#include "engine/ui/ui_system.h"

#include "engine/ui/button.h"
#include "engine/ui/drag_area.h"
#include "engine/ui/pointer_trigger.h"
#include "ui_test_support.h"

namespace sl::test {
namespace {

// Two canvases. Low (sort 0): Back fills the screen; Child sits inside Back; Front, a later sibling of
// Back, overlaps Child's right half. High (sort 1, made first): Overlay over Front's right part.
class TopMost : public UiTest {
protected:
    void SetUp() override {
        high = &makeCanvas("High", 1);
        low = &makeCanvas("Low", 0);
        back = &element("Back", low->gameObject(), {0, 0}, {1280, 720});
        child = &element("Child", *back, {100, 100}, {400, 400});
        front = &element("Front", low->gameObject(), {300, 100}, {400, 400});
        overlay = &element("Overlay", high->gameObject(), {600, 100}, {300, 300});
        for (GameObject* go : {back, child, front, overlay}) probe(*go, go->name());
    }
    std::string pressed(glm::vec2 at) {
        journal.clear();
        tap(0, at);
        frame();
        return journal.empty() ? "" : journal.front();
    }
    Canvas *high = nullptr, *low = nullptr;
    GameObject *back = nullptr, *child = nullptr, *front = nullptr, *overlay = nullptr;
};

TEST_F(TopMost, ThePressGoesToTheTopMostElement) {
    struct Case {
        glm::vec2 at;
        const char* expected;
    } cases[] = {
        {{50, 600}, "Back.down#0"},      // only Back
        {{150, 150}, "Child.down#0"},    // a child is over its parent
        {{350, 150}, "Front.down#0"},    // a later sibling is over an earlier one's child
        {{650, 150}, "Overlay.down#0"},  // a higher canvas is over everything, though made first
        {{950, 150}, "Back.down#0"},     // past every small element
    };
    for (const Case& c : cases) EXPECT_EQ(pressed(c.at), c.expected) << c.at.x << "," << c.at.y;
}

TEST_F(TopMost, HiddenDisabledAndNonTargetElementsLetThePressThrough) {
    const glm::vec2 inFrontAndOverlay{650, 150};
    struct Case {
        const char* what;
        std::function<void(bool)> hide;  // hide(true) hides, hide(false) restores
        const char* expected;
    } cases[] = {
        {"overlay not a raycast target", [&](bool h) { overlay->getComponent<Image>()->raycastTarget = !h; }, "Front.down#0"},
        {"overlay image disabled", [&](bool h) { overlay->getComponent<Image>()->setEnabled(!h); }, "Front.down#0"},
        {"overlay inactive", [&](bool h) { overlay->setActive(!h); }, "Front.down#0"},
        {"high canvas disabled", [&](bool h) { high->setEnabled(!h); }, "Front.down#0"},
        {"front's probe disabled: its image still blocks", [&](bool h) {
             overlay->setActive(!h);
             front->getComponent<Probe>()->setEnabled(!h);
         }, ""},
    };
    for (const Case& c : cases) {
        c.hide(true);
        EXPECT_EQ(pressed(inFrontAndOverlay), c.expected) << c.what;
        c.hide(false);
        EXPECT_EQ(pressed(inFrontAndOverlay), "Overlay.down#0") << c.what << " (restored)";
    }
}

TEST_F(TopMost, APressIsLookedUpThroughTheParentsOfTheElementHit) {
    // Child has no handler of its own: its parent Back takes the press, and a click on it.
    child->getComponent<Probe>()->setEnabled(false);
    journal.clear();
    tap(0, {150, 150});
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"Back.down#0", "Back.up#0", "Back.click#0"}));
}

class Buttons : public UiTest {
protected:
    void SetUp() override {
        Canvas& canvas = makeCanvas("Hud");
        under = &probe(element("LookArea", canvas.gameObject(), {0, 0}, {1280, 720}), "look");
        GameObject& go = element("Pause", canvas.gameObject(), {1180, 620}, {80, 80});
        go.setTag("TAG_BTN_PAUSE");
        button = go.addComponent<Button>();
        button->clicked.subscribe([this](Button& b) { clicks.push_back(b.gameObject().tag()); });
        button->onClick.addListener([this](const MethodArg&) { ++boundClicks; });
    }
    const glm::vec2 onButton{1200, 650};
    Probe* under = nullptr;
    Button* button = nullptr;
    std::vector<std::string> clicks;
    int boundClicks = 0;
};

TEST_F(Buttons, ADownAndUpInOneFrameClickOnce) {
    tap(0, onButton);
    frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"TAG_BTN_PAUSE"}));
    EXPECT_EQ(boundClicks, 1);
    frame(3);
    EXPECT_EQ(clicks.size(), 1u);
    // Two whole taps queued before one frame are two clicks, in order.
    tap(0, onButton);
    tap(1, onButton);
    frame();
    EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(Buttons, ANonInteractableButtonTakesNoClickButBlocksWhatIsUnderIt) {
    button->interactable = false;
    tap(0, onButton);
    frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(boundClicks, 0);
    EXPECT_TRUE(journal.empty());  // the look area under it got nothing
    // A drag starting on the blocked button does not reach the look area either.
    ui.pointerDown(0, onButton);
    ui.pointerMove(0, onButton + glm::vec2(-60, -60));
    ui.pointerUp(0, onButton + glm::vec2(-60, -60));
    frame();
    EXPECT_TRUE(journal.empty());

    button->interactable = true;
    tap(0, onButton);
    frame();
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Buttons, AClickNeedsTheReleaseOverTheSameButton) {
    ui.pointerDown(0, onButton);
    frame();
    EXPECT_TRUE(button->isPressed());
    ui.pointerMove(0, {600, 300});
    ui.pointerUp(0, {600, 300});
    frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(button->isPressed());
    EXPECT_TRUE(journal.empty());  // released over the look area, which was never pressed

    // Sliding off and back on before lifting still clicks.
    ui.pointerDown(0, onButton);
    ui.pointerMove(0, {600, 300});
    ui.pointerMove(0, onButton);
    ui.pointerUp(0, onButton);
    frame();
    EXPECT_EQ(clicks.size(), 1u);
}

using Strip = UiTest;

TEST_F(Strip, AButtonInsideADragAreaClicksOnATapAndGivesWayToADrag) {
    Canvas& canvas = makeCanvas("Menu");
    GameObject& strip = element("Cards", canvas.gameObject(), {0, 200}, {1280, 300});
    Probe& area = probe(strip, "strip");
    area.takes = kPointerDragAll;
    GameObject& card = element("Card", strip, {100, 50}, {200, 200});
    int clicks = 0;
    card.addComponent<Button>()->clicked.subscribe([&](Button&) { ++clicks; });

    tap(0, {200, 350});
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(journal.empty());

    ui.pointerDown(0, {200, 350});
    ui.pointerMove(0, {240, 350});  // past the threshold: the strip takes the drag
    ui.pointerMove(0, {210, 350});  // and back over the card before lifting
    ui.pointerUp(0, {210, 350});
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"strip.begin#0", "strip.drag#0", "strip.end#0"}));
}

// The HUD's fire button: a pointer trigger held down, and hidden while held.
class HeldTrigger : public UiTest {
protected:
    void SetUp() override {
        Canvas& canvas = makeCanvas("Hud");
        hud = &world.createObject("Panel", &canvas.gameObject());
        fire = &element("Fire", *hud, {1100, 100}, {120, 120});
        fire->setTag("FireButton");
        trigger = fire->addComponent<PointerTrigger>();
        trigger->wentDown.subscribe([this](const PointerEvent& e) { log.push_back(e.cancelled ? "down!" : "down"); });
        trigger->wentUp.subscribe([this](const PointerEvent& e) { log.push_back(e.cancelled ? "up!" : "up"); });
        trigger->onUp.addListener([this](const MethodArg& a) { upObject = argAsObject(a); });
    }
    GameObject *hud = nullptr, *fire = nullptr;
    PointerTrigger* trigger = nullptr;
    std::vector<std::string> log;
    ObjectRef upObject;
};

TEST_F(HeldTrigger, AHoldIsCancelledWhenItsButtonIsHiddenMidPress) {
    struct Case {
        const char* what;
        std::function<void()> hide;
    } cases[] = {
        {"button deactivated", [&] { fire->setActive(false); }},
        {"its panel deactivated", [&] { hud->setActive(false); }},
        {"trigger disabled", [&] { trigger->setEnabled(false); }},
        {"image disabled", [&] { fire->getComponent<Image>()->setEnabled(false); }},
        {"canvas disabled", [&] { world.find("Hud")->getComponent<Canvas>()->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        log.clear();
        upObject = nullptr;
        ui.pointerDown(3, {1150, 150});
        frame(2);
        ASSERT_EQ(log, (std::vector<std::string>{"down"})) << c.what;
        c.hide();
        frame();
        EXPECT_EQ(log, (std::vector<std::string>{"down", "up!"})) << c.what;
        EXPECT_EQ(upObject.get(), fire) << c.what;  // bound events receive the button's object
        EXPECT_TRUE(ui.isPointerDown(3)) << c.what;  // the finger is still down...
        ui.pointerUp(3, {1150, 150});
        frame();
        EXPECT_EQ(log.size(), 2u) << c.what;  // ...but its lift delivers nothing more
        EXPECT_FALSE(ui.isPointerDown(3));
        // Restore for the next case.
        fire->setActive(true);
        hud->setActive(true);
        trigger->setEnabled(true);
        fire->getComponent<Image>()->setEnabled(true);
        world.find("Hud")->getComponent<Canvas>()->setEnabled(true);
    }
}

TEST_F(HeldTrigger, AHiddenButtonTakesNoNewPressAndAPressInOneFrameIsDownThenUp) {
    tap(0, {1150, 150});
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
    fire->setActive(false);
    tap(0, {1150, 150});
    frame();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(HeldTrigger, AButtonThatHidesTheHudCancelsAHoldInTheSameFrame) {
    // The pause button sits outside the panel; its click hides the panel while another finger holds fire.
    GameObject& pause = element("Pause", *world.find("Hud"), {1180, 620}, {80, 80});
    pause.addComponent<Button>()->clicked.subscribe([this](Button&) { hud->setActive(false); });
    ui.pointerDown(1, {1150, 150});
    frame();
    tap(0, {1200, 650});
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up!"}));
}

class TwoAreas : public UiTest {
protected:
    void SetUp() override {
        Canvas& canvas = makeCanvas("Hud");
        GameObject& l = element("Left", canvas.gameObject(), {0, 0}, {640, 720});
        GameObject& r = element("Right", canvas.gameObject(), {640, 0}, {640, 720});
        for (GameObject* go : {&l, &r}) go->getComponent<Image>()->color.a = 0.f;  // invisible, still touchable
        left = &probe(l, "L");
        right = &probe(r, "R");
        left->takes = right->takes = kPointerDragAll;
    }
    Probe *left = nullptr, *right = nullptr;
};

TEST_F(TwoAreas, TwoFingersDragTwoAreasAtOnceWithoutCrosstalk) {
    glm::vec2 a{200, 300}, b{1000, 300};
    ui.pointerDown(0, a);
    ui.pointerDown(1, b);
    frame();
    for (int i = 0; i < 40; ++i) {
        a += glm::vec2(12, 1);  // finger 0 ends up on the right half: it still drags the left area
        b += glm::vec2(-2, -5);
        if (i % 2) {
            ui.pointerMove(1, b);
            ui.pointerMove(0, a);
        } else {
            ui.pointerMove(0, a);
            ui.pointerMove(1, b);
        }
        frame();
    }
    ui.pointerUp(0, a);
    ui.pointerUp(1, b);
    frame();
    for (const PointerEvent& e : left->events) EXPECT_EQ(e.pointerId, 0);
    for (const PointerEvent& e : right->events) EXPECT_EQ(e.pointerId, 1);
    ASSERT_GE(left->events.size(), 3u);
    ASSERT_GE(right->events.size(), 3u);
    // From the begin on, the deltas add up to exactly the way the finger went.
    auto travelled = [](const Probe& p) {
        glm::vec2 sum{0.f};
        for (size_t i = 1; i + 1 < p.events.size(); ++i) sum += p.events[i].delta;  // drags only
        return p.events.back().position - p.events.front().position - sum;
    };
    EXPECT_NEAR(glm::length(travelled(*left)), 0.f, 1e-3f);
    EXPECT_NEAR(glm::length(travelled(*right)), 0.f, 1e-3f);
    EXPECT_EQ(left->events.back().position, a);
    EXPECT_EQ(right->events.back().position, b);
    EXPECT_EQ(left->events.front().pressPosition, glm::vec2(200, 300));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "L.end#0"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "R.end#1"), 1);
}

TEST_F(TwoAreas, ADragBeginsPastTheThresholdOrAtThePressWhenAskedTo) {
    ui.pointerDown(0, {100, 100});
    ui.pointerMove(0, {105, 100});  // 5 px: not yet
    frame();
    EXPECT_TRUE(journal.empty());
    ui.pointerMove(0, {112, 100});  // 12 px from the press
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"L.begin#0"}));
    EXPECT_EQ(left->events.back().position, glm::vec2(112, 100));
    ui.pointerMove(0, {120, 100});
    ui.pointerUp(0, {120, 100});
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"L.begin#0", "L.drag#0", "L.end#0"}));
    EXPECT_EQ(left->events[1].delta, glm::vec2(8, 0));

    journal.clear();
    left->dragOnPress = true;
    ui.pointerDown(0, {100, 100});
    ui.pointerMove(0, {101, 100});
    frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"L.begin#0", "L.drag#0"}));
}

TEST_F(TwoAreas, LosingFocusCancelsEveryPointer) {
    ui.pointerDown(0, {100, 100});
    ui.pointerDown(1, {900, 100});
    ui.pointerMove(0, {150, 100});
    ui.pointerMove(1, {950, 100});
    frame();
    ui.cancelAllPointers();
    frame();
    EXPECT_EQ(ui.pointersDown(), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "L.end#0!"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "R.end#1!"), 1);
}

}  // namespace
}  // namespace sl::test
