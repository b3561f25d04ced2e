#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "frontend/live_menu.h"
#include "frontend/menu_veil.h"
#include "menu_fixture.h"

namespace sl::test {
namespace {

class Cinematic : public MenuFixture {
protected:
    std::string camera(int i) const { return "/LiveMenu/Cameras/Shot" + std::to_string(i); }
    std::string clip(int i) const {
        static const char* names[] = {"CarChase", "DroneSweep", "Patrol"};
        return std::string("/LiveMenu/Clips/") + names[i];
    }
    // Which cameras and clips show, and whether the fade is up.
    struct Shot {
        std::vector<int> cameras, clips;
        bool fade;
        bool operator==(const Shot&) const = default;
    };
    Shot now() const {
        Shot s{{}, {}, shown("/FadeCanvas/Fadein")};
        for (int i = 0; i < 4; ++i)
            if (shown(camera(i))) s.cameras.push_back(i);
        for (int i = 0; i < 3; ++i)
            if (shown(clip(i))) s.clips.push_back(i);
        return s;
    }
};

// The loop, in scaled seconds from the menu's opening: a fade, four shots of 5 s each followed by a 1 s
// fade (the third scene goes on under the last camera); at 24.5 s everything goes and a new pass begins a
// frame later (its opening fade is lifted by the old pass's last frame), so its first shot shows at 25 s.
TEST_F(Cinematic, PlaysItsShotsInOrderAndLoops) {
    openMenu(1);  // the loop begins as the background is enabled, in the scene's build
    struct Case {
        double at;
        Shot shot;
    } cases[] = {
        {0.25, {{}, {}, true}},       {2.5, {{0}, {0}, false}},   {6.0, {{0}, {0}, true}},
        {9.0, {{1}, {1}, false}},     {14.5, {{2}, {2}, false}},  {20.5, {{3}, {2}, false}},
        {24.0, {{3}, {2}, true}},     {24.8, {{}, {}, false}},    {26.6, {{0}, {0}, false}},
        {30.5, {{0}, {0}, true}},     {31.5, {{1}, {1}, false}},
    };
    double t = 1.0 / 60;
    for (const Case& c : cases) {
        runSeconds(c.at - t);
        t = c.at;
        const Shot s = now();
        EXPECT_EQ(s.cameras, c.shot.cameras) << "at " << c.at;
        EXPECT_EQ(s.clips, c.shot.clips) << "at " << c.at;
        EXPECT_EQ(s.fade, c.shot.fade) << "at " << c.at;
    }
}

// The cuts between shots dim the picture part way and brighten it again, a little each frame: what is
// drawn over the background is never more than half dark and never jumps.
TEST_F(Cinematic, TheCutsCrossFadeAndNeverGoBlack) {
    openMenu(1);
    const Image* fade = component<Image>("/FadeCanvas/Fadein");
    const Image* veil = component<Image>("/FadeCanvas/Veil");
    ASSERT_TRUE(fade && veil);
    float darkest = 0.f, previous = veil->color.a, largestStep = 0.f;
    for (int frame = 0; frame < 32 * 60; ++frame) {
        run(1);
        if (shown("/FadeCanvas/Fadein")) {
            EXPECT_EQ(fade->color.a, 0.f) << "frame " << frame;
        }
        darkest = std::max(darkest, veil->color.a);
        largestStep = std::max(largestStep, std::abs(veil->color.a - previous));
        previous = veil->color.a;
    }
    EXPECT_LE(darkest, 0.5f + 1e-4f);
    EXPECT_GE(darkest, 0.4f);  // the cut is softened, not hidden
    EXPECT_LE(largestStep, 0.5f / (0.4f * 60.f) + 1e-3f);
}

TEST_F(Cinematic, EachPassShowsTheMainMenuStripsAgain) {
    SessionManager::screenNo = 1;
    openMenu();
    ASSERT_FALSE(shown("/Strips/Headers/HeaderStrip0"));
    runSeconds(25);
    EXPECT_TRUE(shown("/Strips/Headers/HeaderStrip0"));
    EXPECT_TRUE(shown("/Strips/Footers/FooterStrip0"));
    EXPECT_TRUE(shown("/Strips/Headers/HeaderStrip1"));
}

TEST_F(Cinematic, LeavingTheBackgroundHidesItsScenes) {
    openMenu();
    runSeconds(3);
    ASSERT_TRUE(shown(clip(0)));
    at("/LiveMenu")->setActive(false);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown(clip(i)));
    EXPECT_EQ(Live_menu::live_Menu.get(), component<Live_menu>("/LiveMenu"));
}

TEST_F(Cinematic, LevelSelectionLiftsTheFade) {
    openMenu();
    runSeconds(0.1);
    ASSERT_TRUE(shown("/FadeCanvas/Fadein"));
    ASSERT_TRUE(tap(kMainMenu + "/Play"));
    EXPECT_FALSE(shown("/FadeCanvas/Fadein"));
}

}  // namespace
}  // namespace sl::test
