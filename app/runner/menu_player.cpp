#include "app/runner/menu_player.h"

#include <chrono>

#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "frontend/store.h"
#include "game/constants.h"
#include "game/economy_manager.h"
#include "game/header_footer.h"

namespace sl::app {

namespace {
// A screen that does not show the button wanted within this long means the front end is stuck.
constexpr double kPatience = 30.0;
}  // namespace

MenuPlayer::MenuPlayer(World& world, int first, int last, std::vector<bool> playable)
    : world_(world), next_(first), last_(last), playable_(std::move(playable)), hands_(world) {}

MenuPlayer::~MenuPlayer() = default;

bool MenuPlayer::press(const std::string& tagOrName) {
    if (!hands_.idle()) return false;
    UiSystem& ui = world_.system<UiSystem>();
    Button* button = ui.findButton(tagOrName);
    if (!button) return false;
    hands_.tap(ui.screenRectOf(button->gameObject()).center());
    waitingSince_ = world_.clock().realtime();
    return true;
}

// The weapon to buy or equip before the next level: its recommended one when it is not in hand yet and is
// owned or affordable.
bool MenuPlayer::wantsWeapon(int& index) const {
    const int recommended = EconomyManager::recommendedWeapon(next_) - 1;
    const Preferences& store = Preferences::store();
    if (recommended <= 0 || store.getInt(Constants::KEY_EQUIPED_WEAPON, 0) >= recommended) return false;
    const bool owned = store.getInt(Constants::KEY_WEAPON_PURCHASED + std::to_string(recommended), 0) == 1;
    const WeaponModel::Weapon* weapon = EconomyManager::weapon(recommended);
    const int price = weapon && !weapon->weaponAtributes.empty() ? weapon->weaponAtributes[0].PRICE() : 0;
    if (!owned && store.getInt(Constants::coins, 0) < price) return false;
    index = recommended;
    return true;
}

void MenuPlayer::inMenu() {
    if (!hands_.idle()) return;
    // A prompt over the menu (the rate-us dialog) is dismissed first.
    if (press("NotNow")) return;
    if (Store* store = world_.findObjectOfType<Store>()) {
        int wanted = 0;
        if (!wantsWeapon(wanted)) {
            press(Constants::TAG_BTN_STBACK);
            return;
        }
        if (store->currentWeaponIndex < wanted) {
            press(Constants::TAG_BTN_STORE_NEXT_WEPN);
        } else if (store->currentWeaponIndex > wanted) {
            press(Constants::TAG_BTN_STORE_PREV_WEPN);
        } else if (!Store::isPurchased(wanted)) {
            if (!press("BuyYes") && !press("Buy")) press("PurchasedOk");
        } else if (!press("PurchasedOk")) {
            press("Equip");
        }
        return;
    }
    int wanted = 0;
    if (wantsWeapon(wanted) && press("LevelStore")) return;
    // Level selection: choose the card, then play it.
    if (!cardChosen_ && press("LevelCard" + std::to_string(next_))) {
        cardChosen_ = true;
        return;
    }
    if (cardChosen_ && press(Constants::TAG_BTN_LSPlAY)) return;
    press(Constants::TAG_BTN_MMPLAY);
}

void MenuPlayer::inLevel() {
    if (!level_) {
        level_ = std::make_unique<AutoPlayer>(world_, next_);
        levelWall_ = 0;
    }
    const auto start = std::chrono::steady_clock::now();
    level_->beforeFrame();
    levelWall_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!level_->finished()) return;
    LevelResult r = level_->result();
    r.wallSeconds = levelWall_;
    results_.push_back(r);
    if (levelEnded) levelEnded(r);
    level_.reset();
    if (r.outcome != "complete") {
        finished_ = true;
        return;
    }
    ++next_;
    if (next_ > last_ || next_ >= static_cast<int>(playable_.size()) || !playable_[static_cast<size_t>(next_)]) {
        finished_ = true;
        return;
    }
    waitingSince_ = world_.clock().realtime();
}

void MenuPlayer::beforeFrame() {
    if (finished_) return;
    const std::string& scene = world_.activeSceneName();
    if (scene != lastScene_) {
        lastScene_ = scene;
        cardChosen_ = false;
        waitingSince_ = world_.clock().realtime();
    }
    if (scene == Constants::sceneName(Constants::SceneNameEnum::GamePlayScene)) {
        inLevel();
        // Back to the menu through the level-end screen, as a player does.
        if (!level_ && !finished_) press(Constants::TAG_BTN_LVLEND_HOME);
    } else if (scene == Constants::sceneName(Constants::SceneNameEnum::MenuScene)) {
        inMenu();
    }
    if (world_.clock().realtime() - waitingSince_ > kPatience + (scene == "LoadingScene" ? 30.0 : 0.0) && !level_) {
        problem_ = "the front end showed no button to go on in scene \"" + scene + "\" for " +
                   std::to_string(static_cast<int>(kPatience)) + " s";
        finished_ = true;
    }
    hands_.beforeFrame();
}

}  // namespace sl::app
