/*
 * Passes menu button presses on as an event and decides at each opening whether to ask for a
 * rating.
 */
#include "frontend/main_menu.h"

#include "engine/core/game_object.h"
#include "engine/core/preferences.h"
#include "game/constants.h"

SL_DEFINE_COMPONENT(MainMenu, sl::Component) {
    t.field("aboutUs", &MainMenu::aboutUs);
    t.field("rateUs", &MainMenu::rateUs);
    t.field("Main_player", &MainMenu::Main_player);
    t.method("buttonClick", &MainMenu::buttonClick);
}

void MainMenu::onEnabled() {
    if (sl::GameObject* player = Main_player.get()) player->setActive(true);
    auto& store = sl::Preferences::store();
    if (store.getInt(Constants::rateUs, 0) != 0) return;
    const int count = store.getInt(Constants::rateCount, 1);
    // The count starts at 1 and is tested before it grows, so the prompt comes at openings 3, 6, 9
    // and so on.
    if (count % 3 == 0)
        if (sl::GameObject* prompt = rateUs.get()) prompt->setActive(true);
    store.setInt(Constants::rateCount, count + 1);
}

void MainMenu::buttonClick(int index) {
    if (onMMbuttonclick.hasSubscribers()) onMMbuttonclick.raise(index);
}
