// Every front-end screen and dialog laid out on each screen shape a player may have (16:9, 20:9, 4:3 and
// a large 4:3 tablet): nothing a player reads or presses leaves the screen or lies on something else.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/preferences.h"
#include "game/constants.h"
#include "menu_fixture.h"
#include "tests/support/layout_audit.h"

namespace sl::test {
namespace {

struct MenuScreen {
    const char* what;
    int screenNo;
    const char* dialog;  // an object shown over the screen, or nullptr
};

const MenuScreen kScreens[] = {
    {"main menu", 0, nullptr},
    {"rate-us dialog", 0, "/Screens/MainMenu/RateUsDialog"},
    {"level selection", 1, nullptr},
    {"mission locked", 1, "/Screens/LevelSelection/LevelLocked"},
    {"recommended weapon", 1, "/Screens/LevelSelection/RecommendedGun"},
    {"store", 2, nullptr},
    {"buy dialog", 2, "/Screens/Store/BuyDialog"},
    {"not enough coins", 2, "/Screens/Store/NotEnoughCoins"},
    {"weapon purchased", 2, "/Screens/Store/GunPurchased"},
    {"about", 3, nullptr},
    {"settings", 0, "/Settings"},
};

class MenuLayout : public MenuFixture {};

// Every image a scene names is one the game ships (the UI icons come from tools/art/make_icons.py).
TEST(SceneImages, EverySpriteTheScenesNameExists) {
    namespace fs = std::filesystem;
    const fs::path assets = fs::path(SIGHTLINE_SOURCE_DIR) / "assets";
    const std::regex sprite("\"sprite\": \"([^\"]+)\"");
    int found = 0;
    for (const auto& entry : fs::directory_iterator(assets / "scenes")) {
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator m(text.begin(), text.end(), sprite), end; m != end; ++m, ++found)
            EXPECT_TRUE(fs::exists(assets / "images" / ((*m)[1].str() + ".png"))) << entry.path().filename() << ": " << (*m)[1];
    }
    EXPECT_GT(found, 9);
}

TEST_F(MenuLayout, EveryScreenFitsEveryScreenShape) {
    ASSERT_GT(gameFont().width(), 0) << "the game's font is missing";
    for (const glm::vec2 size : kLayoutScreens) {
        for (const MenuScreen& s : kScreens) {
            const std::string where = std::string(s.what) + " at " + std::to_string(static_cast<int>(size.x)) + "x" +
                                      std::to_string(static_cast<int>(size.y));
            SCOPED_TRACE(where);
            Preferences::store().setInt(Constants::levelsUnlocked, 5);
            SessionManager::screenNo = s.screenNo;
            world = std::make_unique<World>();
            world->system<UiSystem>().setScreenSize(size);
            world->system<AudioSystem>();
            hub = world->createObject("CSUtility").addComponent<CSUtility>();
            ASSERT_TRUE(world->loadSceneNow("MenuScene"));
            run(2);
            if (s.dialog) {
                GameObject* dialog = at(s.dialog);
                ASSERT_TRUE(dialog) << s.dialog;
                dialog->setActive(true);
            }
            runSeconds(1.5);  // slides and fades settle
            std::ostringstream lines;
            const std::vector<std::string> problems = auditLayout(*world, gameFont(), Banners::Top);
            for (const std::string& p : problems) lines << "\n  " << p;
            EXPECT_TRUE(problems.empty()) << where << ":" << lines.str();
        }
    }
}

// A notched phone: the screens keep what a player reads and presses inside the safe area.
TEST_F(MenuLayout, TheScreensStayInsideTheSafeAreaOfANotchedPhone) {
    const glm::vec2 size{2400, 1080};
    for (const MenuScreen& s : kScreens) {
        SCOPED_TRACE(s.what);
        Preferences::store().setInt(Constants::levelsUnlocked, 5);
        SessionManager::screenNo = s.screenNo;
        world = std::make_unique<World>();
        world->system<UiSystem>().setScreenSize(size);
        world->system<UiSystem>().setSafeArea({{110, 0}, {size.x - 220, size.y}});
        world->system<AudioSystem>();
        hub = world->createObject("CSUtility").addComponent<CSUtility>();
        ASSERT_TRUE(world->loadSceneNow("MenuScene"));
        run(2);
        if (s.dialog) at(s.dialog)->setActive(true);
        runSeconds(1.5);
        std::vector<std::string> problems = auditLayout(*world, gameFont(), Banners::Top);
        for (const std::string& p : auditSafeArea(*world, gameFont())) problems.push_back(p);
        std::ostringstream lines;
        for (const std::string& p : problems) lines << "\n  " << p;
        EXPECT_TRUE(problems.empty()) << lines.str();
    }
}

// A phone held upright: the rate-us dialog (which may come up over the main menu at any launch) still
// fits, off the banner, and nothing of it is out of reach.
TEST_F(MenuLayout, TheRateUsDialogFitsAPortraitScreen) {
    for (const glm::vec2 size : {glm::vec2{1080, 2400}, glm::vec2{768, 1024}}) {
        SCOPED_TRACE(size.x);
        SessionManager::screenNo = 0;
        world = std::make_unique<World>();
        world->system<UiSystem>().setScreenSize(size);
        world->system<AudioSystem>();
        hub = world->createObject("CSUtility").addComponent<CSUtility>();
        ASSERT_TRUE(world->loadSceneNow("MenuScene"));
        run(2);
        at("/Screens/MainMenu/RateUsDialog")->setActive(true);
        runSeconds(0.5);
        std::ostringstream lines;
        const std::vector<std::string> problems = auditLayout(*world, gameFont(), Banners::Top);
        for (const std::string& p : problems) lines << "\n  " << p;
        EXPECT_TRUE(problems.empty()) << lines.str();
        for (const char* button : {"RateNow", "NotNow", "Never"})
            EXPECT_TRUE(world->system<UiSystem>().isReachable(*at(std::string("/Screens/MainMenu/RateUsDialog/") + button)));
    }
}

}  // namespace
}  // namespace sl::test
