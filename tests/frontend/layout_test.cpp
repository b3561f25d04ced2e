// Every front-end screen and dialog laid out on each screen shape a player may have (16:9, 20:9, 4:3 and
// a large 4:3 tablet): nothing a player reads or presses leaves the screen or lies on something else.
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
            const std::vector<std::string> problems = auditLayout(*world, gameFont());
            for (const std::string& p : problems) lines << "\n  " << p;
            EXPECT_TRUE(problems.empty()) << where << ":" << lines.str();
        }
    }
}

}  // namespace
}  // namespace sl::test
