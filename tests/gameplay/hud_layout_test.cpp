// The HUD alone and with each in-level screen over it, laid out on each screen shape a player may have:
// nothing a player can reach and read or press leaves the screen or lies on something else. Under a
// modal screen (pause, level end) the HUD's controls cannot be reached at all.
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "app/runner/game_modules.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tree.h"
#include "game/player_settings.h"
#include "game/session_manager.h"
#include "gameplay/burst_tire.h"
#include "gameplay/game_play_manager.h"
#include "sdk/analytics_log.h"
#include "services/cs_utility.h"
#include "tests/support/layout_audit.h"
#include "tests/gameplay/scene_test.h"

namespace sl::test {
namespace {

class HudLayout : public SceneTest {
public:
    HudLayout() : SceneTest("sl_hud_layout") {}
    void SetUp() override {
        app::registerGameModules();
        SceneTest::SetUp();
    }
    bool tap(const char* tagOrName) {
        UiSystem& ui = world->system<UiSystem>();
        Button* b = ui.findButton(tagOrName);
        if (!b) return false;
        const glm::vec2 centre = ui.screenRectOf(b->gameObject()).center();
        ui.pointerDown(7, centre);
        frames(1);
        ui.pointerUp(7, centre);
        frames(1);
        return true;
    }
    // A fresh gameplay scene on a screen of that size, level `level` loaded and its objective screen up.
    void open(glm::vec2 size, int level) {
        world = std::make_unique<World>();
        world->system<UiSystem>().setScreenSize(size);
        world->createObject("Services").addComponent<CSUtility>();
        SessionManager::currentLevelNumber = level;
        SessionManager::LEVEL_END = false;
        ASSERT_TRUE(world->loadSceneNow("GamePlayScene"));
        frames(2);
    }
    // Every reachable button and slider of the HUD.
    std::vector<GameObject*> hudControls() {
        std::vector<GameObject*> out;
        GameObject* hud = world->find("/HUD");
        if (!hud) return out;
        std::function<void(GameObject&)> visit = [&](GameObject& o) {
            if (isInteractable(o)) out.push_back(&o);
            for (Transform* t : o.transform().children())
                if (t->gameObject().activeInHierarchy()) visit(t->gameObject());
        };
        visit(*hud);
        return out;
    }
};

struct InLevel {
    const char* what;
    int level;
    std::function<void(HudLayout&, World&)> show;
    Banners banners = Banners::Top;  // the pause and level-end screens swap it for the big banner
};

std::string report(const std::vector<std::string>& problems) {
    std::ostringstream lines;
    for (const std::string& p : problems) lines << "\n  " << p;
    return lines.str();
}

class HudLayoutHands : public HudLayout, public ::testing::WithParamInterface<bool> {};

TEST_P(HudLayoutHands, TheHudAndEachInLevelScreenFitEveryScreenShape) {
    PlayerSettings::setLeftHanded(GetParam());
    ASSERT_GT(gameFont().width(), 0) << "the game's font is missing";
    auto start = [](HudLayout& t, World&) { ASSERT_TRUE(t.tap("TAG_BTN_OBJECTIVE_START")); };
    auto tutorialPanel = [start](const char* panel) {
        return [start, panel](HudLayout& t, World& w) {
            start(t, w);
            t.frames(2);
            GameObject* tutorial = w.findIncludingInactive("/Tutorial");
            ASSERT_TRUE(tutorial);
            for (Transform* child : tutorial->transform().children()) {
                const std::string& name = child->gameObject().name();
                if (name != "Tutor") child->gameObject().setActive(name == panel);
            }
        };
    };
    const InLevel cases[] = {
        {"objective screen", 2, [](HudLayout&, World&) {}},
        {"HUD", 2, start},
        {"HUD with the tutorial's first box", 0, tutorialPanel("LevelStart")},
        {"HUD with the tutorial's zoom box", 0, tutorialPanel("Zoom")},
        {"HUD with the tutorial's aim box", 0, tutorialPanel("Aim")},
        {"HUD with the tutorial's fire box", 0, tutorialPanel("FirePanel")},
        {"pause over the HUD", 2, [start](HudLayout& t, World& w) {
             start(t, w);
             ASSERT_TRUE(t.tap("Pause"));
         }, Banners::BigBottomRight},
        {"level complete over the HUD", 2, [start](HudLayout& t, World& w) {
             start(t, w);
             BurstTire::OnEnemyCarAccident.raise();
             t.frames(6 * 60);
         }, Banners::BigBottomRight},
        {"level fail over the HUD", 2, [start](HudLayout& t, World& w) {
             start(t, w);
             GamePlayManager::GPM->OnPlayerDeath_AK();
             t.frames(6 * 60);
         }, Banners::BigBottomRight},
    };
    for (const glm::vec2 size : kLayoutScreens) {
        for (const InLevel& c : cases) {
            const std::string where = std::string(c.what) + " at " + std::to_string(static_cast<int>(size.x)) + "x" +
                                      std::to_string(static_cast<int>(size.y));
            SCOPED_TRACE(where);
            open(size, c.level);
            c.show(*this, *world);
            frames(30);
            std::vector<std::string> problems = auditLayout(*world, gameFont(), c.banners);
            // A tutorial box points at its control: the whole box stays off every control and text of the HUD.
            if (GameObject* tutorial = world->find("/Tutorial")) {
                UiSystem& ui = world->system<UiSystem>();
                std::vector<GameObject*> parts;  // each box and its tail
                for (Transform* child : tutorial->transform().children()) {
                    parts.push_back(&child->gameObject());
                    for (Transform* grandchild : child->children())
                        if (grandchild->gameObject().getComponent<Image>()) parts.push_back(&grandchild->gameObject());
                }
                for (GameObject* part : parts) {
                    GameObject& box = *part;
                    if (!box.activeInHierarchy() || !box.getComponent<RectTransform>()) continue;
                    const ScreenRect b = ui.screenRectOf(box);
                    for (const AuditItem& item : auditItems(*world, gameFont())) {
                        if (item.object == &box || isAncestor(box, *item.object) || isAncestor(*item.object, box)) continue;
                        const float w = std::min(b.max().x, item.rect.max().x) - std::max(b.min.x, item.rect.min.x);
                        const float h = std::min(b.max().y, item.rect.max().y) - std::max(b.min.y, item.rect.min.y);
                        if (w > 1.f && h > 1.f) problems.push_back(uiPath(box) + " covers " + item.path);
                    }
                }
            }
            EXPECT_TRUE(problems.empty()) << where << ":" << report(problems);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Hands, HudLayoutHands, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "LeftHanded" : "RightHanded"; });

// The left-handed HUD has FIRE and the zoom slider (with its factor) on the left half, at every shape.
TEST_F(HudLayout, TheLeftHandedHudPutsFireAndTheSliderOnTheLeft) {
    for (bool left : {false, true}) {
        PlayerSettings::setLeftHanded(left);
        for (const glm::vec2 size : kLayoutScreens) {
            SCOPED_TRACE(std::to_string(left) + " " + std::to_string(size.x));
            open(size, 2);
            ASSERT_TRUE(tap("TAG_BTN_OBJECTIVE_START"));
            UiSystem& ui = world->system<UiSystem>();
            for (const char* path : {"/HUD/Fire", "/HUD/ZoomSlider", "/HUD/ZoomFactor"}) {
                const float x = ui.screenRectOf(*world->find(path)).center().x;
                EXPECT_EQ(x < size.x / 2, left) << path;
            }
            // The tutorial's fire box sits beside FIRE with its tail pointing at it.
            GameObject* tail = world->findIncludingInactive("/Tutorial/FirePanel/FirePointer");
            ASSERT_TRUE(tail);
            EXPECT_EQ(tail->getComponent<Image>()->sprite, left ? "icon_point_left" : "icon_point_right");
            // Still a finger's FIRE: pressing it where it is now fires.
            EXPECT_TRUE(ui.isReachable(*world->find("/HUD/Fire")));
            const UiSystem::Hit hit = ui.hitTest(ui.screenRectOf(*world->find("/HUD/Fire")).center());
            EXPECT_EQ(hit.object, world->find("/HUD/Fire"));
        }
    }
}

// A phone with a notch at each side of its landscape screen: the HUD and the in-level screens keep their
// controls and texts inside the safe area, still apart and on screen.
TEST_F(HudLayout, TheHudStaysInsideTheSafeAreaOfANotchedPhone) {
    const glm::vec2 size{2400, 1080};
    open(size, 2);
    world->system<UiSystem>().setSafeArea({{110, 0}, {size.x - 220, size.y}});
    ASSERT_TRUE(tap("TAG_BTN_OBJECTIVE_START"));
    frames(30);
    std::vector<std::string> problems = auditLayout(*world, gameFont(), Banners::Top);
    for (const std::string& p : auditSafeArea(*world, gameFont())) problems.push_back(p);
    EXPECT_TRUE(problems.empty()) << report(problems);
    // FIRE sits the same distance in from the safe edge as it does from a plain screen's edge.
    const ScreenRect fire = world->system<UiSystem>().screenRectOf(*world->find("/HUD/Fire"));
    EXPECT_LT(fire.max().x, size.x - 110);
    ASSERT_TRUE(tap("Pause"));
    problems = auditLayout(*world, gameFont(), Banners::BigBottomRight);
    for (const std::string& p : auditSafeArea(*world, gameFont())) problems.push_back(p);
    EXPECT_TRUE(problems.empty()) << report(problems);
}

// Under the fail screen no HUD control answers a finger, and the runner finds none of its buttons.
TEST_F(HudLayout, AFailScreenOverTheHudLeavesNoHudControlReachable) {
    open({1280, 720}, 2);
    ASSERT_TRUE(tap("TAG_BTN_OBJECTIVE_START"));
    const std::vector<GameObject*> controls = hudControls();
    ASSERT_GE(controls.size(), 3u);  // fire, pause, the zoom slider at least
    UiSystem& ui = world->system<UiSystem>();
    for (GameObject* c : controls) EXPECT_TRUE(ui.isReachable(*c)) << uiPath(*c);
    GamePlayManager::GPM->OnPlayerDeath_AK();
    frames(5 * 60);
    ASSERT_TRUE(world->find("/LevelFail"));
    for (GameObject* c : controls) {
        EXPECT_FALSE(ui.isReachable(*c)) << uiPath(*c);
        const UiSystem::Hit hit = ui.hitTest(ui.screenRectOf(*c).center());
        EXPECT_TRUE(!hit.object || !isAncestor(*world->find("/HUD"), *hit.object)) << uiPath(*c);
    }
    EXPECT_EQ(ui.findButton("Pause"), nullptr);
    EXPECT_EQ(ui.findButton("Fire"), nullptr);
    EXPECT_TRUE(ui.findButton("TAG_BTN_LVLEND_RETRY"));
}

}  // namespace
}  // namespace sl::test
