#include "app/runner/menu_player.h"

#include <chrono>

#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tree.h"
#include "frontend/level_selection_card_placement.h"
#include "frontend/store.h"
#include "game/constants.h"
#include "game/economy_manager.h"
#include "game/header_footer.h"

namespace sl::app {

namespace {
// This long without progress (a level opened or ended, a scene or a screen changed) means the front end
// is stuck; the loading scene gets longer.
constexpr double kPatience = 30.0;
constexpr double kLoadingPatience = 60.0;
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
    lastPressed_ = tagOrName;
    return true;
}

void MenuPlayer::progressed() { lastProgress_ = world_.clock().realtime(); }

void MenuPlayer::noticeScreen() {
    uint64_t hash = 1469598103934665603ull;
    UiSystem& ui = world_.system<UiSystem>();
    for (Canvas* canvas : ui.canvasesInDrawOrder())
        ui::walk(*canvas, [&](GameObject& object, const UiLayout&) {
            const Button* b = object.getComponent<Button>();
            if (!b || !b->isActiveAndEnabled()) return;
            for (char c : object.name()) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            hash = (hash ^ (b->interactable ? 1u : 2u)) * 1099511628211ull;
        });
    if (hash != screen_) {
        screen_ = hash;
        progressed();
    }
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
    // Level selection: choose the card (on whichever page of the strip it is), then play it, also with a
    // weaker weapon than the recommended one when that one cannot be had yet.
    if (!cardChosen_ && chooseCard()) return;
    if (cardChosen_ && (press("PlayAnyway") || press(Constants::TAG_BTN_LSPlAY))) return;
    press(Constants::TAG_BTN_MMPLAY);
}

// Pages the strip of level cards to the next level's card and taps it once the strip stands still. False
// when level selection is not on show.
bool MenuPlayer::chooseCard() {
    // The strip masks the cards outside its viewport, so a card on another page cannot be found as a
    // button until the strip has been paged to it: page first, then look for the card.
    if (auto* strip = world_.findObjectOfType<LevelSelectionCardPlacement>()) {
        const int stop = LevelSelectionCardPlacement::stopForLevel(next_);
        if (stop >= 0 && strip->currentStop() != stop) {
            if (!press(strip->currentStop() < stop ? "NextPage" : "PrevPage")) return false;
            return true;
        }
        if (strip->isRoutineRunning("Move")) return true;  // still sliding: a tap now would miss
    }
    const std::string card = "LevelCard" + std::to_string(next_);
    if (!world_.system<UiSystem>().findButton(card)) return false;
    if (!press(card)) return false;
    cardChosen_ = true;
    return true;
}

void MenuPlayer::inLevel() {
    if (!level_) {
        // One level per opening of the gameplay scene: the one just ended shows its end screen still.
        if (!levelOpened_) return;
        levelOpened_ = false;
        level_ = std::make_unique<AutoPlayer>(world_, next_);
        levelFrames_.clear();
        progressed();
    }
    level_->beforeFrame();
    if (!level_->finished()) {
        frameInLevel_ = true;
        return;
    }
    progressed();
    LevelResult r = level_->result();
    levelFrames_.fill(r);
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
}

void MenuPlayer::beforeFrame() {
    const auto frameStart = std::chrono::steady_clock::now();
    if (frameInLevel_) levelFrames_.add(std::chrono::duration<double>(frameStart - frameStart_).count());
    frameStart_ = frameStart;
    frameInLevel_ = false;
    if (finished_) return;
    const std::string& scene = world_.activeSceneName();
    if (scene != lastScene_) {
        lastScene_ = scene;
        cardChosen_ = false;
        levelOpened_ = scene == Constants::sceneName(Constants::SceneNameEnum::GamePlayScene);
        progressed();
    }
    if (scene == Constants::sceneName(Constants::SceneNameEnum::GamePlayScene)) {
        inLevel();
        // Back to the menu through the level-end screen, as a player does.
        if (!level_ && !finished_) press(Constants::TAG_BTN_LVLEND_HOME);
    } else {
        noticeScreen();
        if (scene == Constants::sceneName(Constants::SceneNameEnum::MenuScene)) inMenu();
    }
    const double patience = scene == "LoadingScene" ? kLoadingPatience : kPatience;
    if (!level_ && !finished_ && world_.clock().realtime() - lastProgress_ > patience) {
        problem_ = "no progress in scene \"" + scene + "\" for " + std::to_string(static_cast<int>(patience)) +
                   " s (no level opened, no scene or screen changed" +
                   (lastPressed_.empty() ? std::string(")") : "; last pressed \"" + lastPressed_ + "\")");
        finished_ = true;
    }
    hands_.beforeFrame();
}

}  // namespace sl::app
