/*
 * Shows one weapon at a time and lets the player page through them, buy and equip. Everything
 * turns on currentWeaponIndex: paging moves it, buying and equipping act on it. After a change
 * checkifCurrentWeaponPurchasedAndEquiped sets the buttons again from the stored purchases and
 * equipedWeaponIndex. Weapons count from 0 here and in the preferences, but from 1 in
 * SessionManager::currentSelectedGunIndex, so the two must be converted by one wherever they meet.
 */
#include "frontend/store.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/constants.h"
#include "game/economy_manager.h"
#include "game/header_footer.h"
#include "game/player_pref_manager.h"
#include "game/session_manager.h"
#include "game/sound_manager.h"

SL_DEFINE_COMPONENT(Store, sl::Component) {
    t.field("_startButton", &Store::_startButton);
    t.field("_buyButton", &Store::_buyButton);
    t.field("_equipButton", &Store::_equipButton);
    t.field("_equippedButton", &Store::_equippedButton);
    t.field("_costImage", &Store::_costImage);
    t.field("_costText", &Store::_costText);
    t.field("_highlightedArr", &Store::_highlightedArr);
    t.field("_weaponsArray", &Store::_weaponsArray);
    t.field("_weaponInfo", &Store::_weaponInfo);
    t.field("gunsCost", &Store::gunsCost);
    t.field("buyCanvas", &Store::buyCanvas);
    t.field("notEnoughCoinsCanvas", &Store::notEnoughCoinsCanvas);
    t.field("gunPurchasedCanvas", &Store::gunPurchasedCanvas);
    t.field("Gun_camera", &Store::Gun_camera);
    t.field("_previousButton", &Store::_previousButton);
    t.field("_nextButton", &Store::_nextButton);
    t.field("_buyText", &Store::_buyText);
    t.method("buttonClick", &Store::buttonClick);
    t.method("NextButtonClicked", &Store::NextButtonClicked);
    t.method("PreviousButtonClicked", &Store::PreviousButtonClicked);
    t.method("nextBackWeapon", &Store::nextBackWeapon);
    t.method("JumpOnRequiredGun", &Store::JumpOnRequiredGun);
    t.method("BuyClicked", &Store::BuyClicked);
    t.method("BuyNoClicked", &Store::BuyNoClicked);
    t.method("BuyYesClicked", &Store::BuyYesClicked);
    t.method("OkNotEnoughCoinsClicked", &Store::OkNotEnoughCoinsClicked);
    t.method("OkPurchasedGunClicked", &Store::OkPurchasedGunClicked);
    t.method("EquipButtonAction", &Store::EquipButtonAction);
    t.method("purchaseButtonAction", &Store::purchaseButtonAction);
}

namespace {

using Sound = SoundManager;

void setActive(const sl::ObjectRef& object, bool active) {
    if (sl::GameObject* o = object.get()) o->setActive(active);
}

// Ignores an index outside the list, so a list may hold fewer entries than there are weapons.
void setActiveAt(const std::vector<sl::ObjectRef>& list, int index, bool active) {
    if (index >= 0 && index < static_cast<int>(list.size())) setActive(list[static_cast<size_t>(index)], active);
}

// The weapon's index is part of its key, so changing the order of the weapons would hand stored
// purchases to other weapons.
std::string purchasedKey(int index) { return Constants::KEY_WEAPON_PURCHASED + std::to_string(index); }

}  // namespace

// --- lifecycle ---------------------------------------------------------------------------------------

bool Store::isPurchased(int index) {
    // Weapon 0 is owned whatever is stored; the others need a stored 1.
    return index == 0 || sl::Preferences::store().getInt(purchasedKey(index), 0) == 1;
}

int Store::storedEquippedIndex() const {
    // An index outside the weapons falls back to weapon 0, the one that is always owned.
    const int stored = sl::Preferences::store().getInt(Constants::KEY_EQUIPED_WEAPON, 0);
    return stored >= 0 && stored < weaponCount() ? stored : 0;
}

void Store::onEnabled() { setActive(Gun_camera, true); }

void Store::onStarted() {
    currentWeaponIndex = previousWeaponIndex = 0;
    equipedWeaponIndex = storedEquippedIndex();
    // A damaged store must not leave the shared state pointing at a weapon that does not exist.
    if (SessionManager::currentSelectedGunIndex < 1 || SessionManager::currentSelectedGunIndex > weaponCount())
        SessionManager::currentSelectedGunIndex = equipedWeaponIndex + 1;
    sl::Preferences::store().setInt(purchasedKey(0), 1);
    // Everything is hidden first, whatever the scene left showing, so that weapon 0 alone is
    // visible afterwards.
    for (int i = 0; i < weaponCount(); ++i) {
        setActiveAt(_weaponsArray, i, false);
        setActiveAt(_weaponInfo, i, false);
        setActiveAt(_highlightedArr, i, false);
    }
    setActiveAt(_weaponsArray, 0, true);
    setActiveAt(_weaponInfo, 0, true);
    setActiveAt(_highlightedArr, 0, true);
    checkifCurrentWeaponPurchasedAndEquiped();
}

void Store::buttonClick(int index) {
    if (onSTbuttonclick.hasSubscribers()) onSTbuttonclick.raise(index);
}

// --- paging ------------------------------------------------------------------------------------------

void Store::step(int by, bool moveHighlight) {
    const int next = currentWeaponIndex + by;
    if (next < 0 || next >= weaponCount()) return;  // the arrows stop at the first and last weapon
    // Between steps previousWeaponIndex equals currentWeaponIndex, so this hides the weapon on
    // show. It has to happen before the index moves on and the next weapon appears.
    setActiveAt(_weaponsArray, previousWeaponIndex, false);
    setActiveAt(_weaponInfo, previousWeaponIndex, false);
    if (moveHighlight) setActiveAt(_highlightedArr, currentWeaponIndex, false);
    currentWeaponIndex = next;
    setActiveAt(_weaponsArray, currentWeaponIndex, true);
    setActiveAt(_weaponInfo, currentWeaponIndex, true);
    if (moveHighlight) setActiveAt(_highlightedArr, currentWeaponIndex, true);
    CommonNextPrevious();
}

// previousWeaponIndex catches up only at the end of a step, ready for the next step to hide the
// right weapon.
void Store::CommonNextPrevious() {
    checkifCurrentWeaponPurchasedAndEquiped();
    previousWeaponIndex = currentWeaponIndex;
}

void Store::NextButtonClicked() { step(+1, true); }
void Store::PreviousButtonClicked() { step(-1, true); }

void Store::nextBackWeapon(sl::GameObject* btn) {
    Sound::PlayFX(Sound::FX::ButtonClick);
    // Only the tag of the previous button means back; another tag or a null button steps forward.
    // The highlight stays where it is on this path.
    const bool back = btn && btn->tag() == Constants::TAG_BTN_STORE_PREV_WEPN;
    step(back ? -1 : +1, false);
}

void Store::JumpOnRequiredGun(int index) {
    // The loops below depend on this check: step() refuses to pass either end, so an index outside
    // the weapons would never be reached and the loop would not finish. Going from weapon 1 to
    // weapon 4 takes three steps, each updating the screen.
    if (index < 0 || index >= weaponCount()) return;
    Sound::PlayFX(Sound::FX::ButtonClick);
    while (currentWeaponIndex > index) PreviousButtonClicked();
    while (currentWeaponIndex < index) NextButtonClicked();
}

// --- buying ------------------------------------------------------------------------------------------

void Store::markPurchased(int index) { sl::Preferences::store().setInt(purchasedKey(index), 1); }

// Only asks the question; coins and ownership change in BuyYesClicked.
void Store::BuyClicked() {
    Sound::PlayFX(Sound::FX::ButtonClick);
    if (sl::Text* question = _buyText.get()) {
        // A weapon past the end of gunsCost is asked about at 0 coins, but BuyYesClicked returns
        // before selling it.
        const int price = currentWeaponIndex < static_cast<int>(gunsCost.size()) ? gunsCost[static_cast<size_t>(currentWeaponIndex)] : 0;
        const auto* weapon = EconomyManager::weapon(currentWeaponIndex);
        question->text = "Buy the " + (weapon ? weapon->name : std::string("weapon")) + " for " + std::to_string(price) + " coins?";
    }
    setActive(buyCanvas, true);
}

void Store::BuyNoClicked() {
    Sound::PlayFX(Sound::FX::ButtonClick);
    setActive(buyCanvas, false);
}

void Store::BuyYesClicked() {
    Sound::PlayFX(Sound::FX::ButtonClick);
    setActive(buyCanvas, false);
    const int current = currentWeaponIndex;
    if (current < 0 || current >= static_cast<int>(gunsCost.size())) return;
    // Keeps a second yes for the same weapon from charging the player again.
    if (isPurchased(current)) {  // owned already: nothing to pay for
        checkifCurrentWeaponPurchasedAndEquiped();
        return;
    }
    HeaderFooter* bar = HeaderFooter::Instance.get();
    if (!bar) return;  // no coin total at hand: no purchase
    const int price = gunsCost[static_cast<size_t>(current)];
    // Having exactly the price is enough: 500 coins buy a weapon for 500 and leave 0.
    if (bar->TotalCoins() < price) {
        setActive(notEnoughCoinsCanvas, true);
        return;
    }
    // Must come before the buttons are set again, because that step reads the stored purchase to
    // choose between buy and equip.
    markPurchased(current);
    bar->TotalCoins(bar->TotalCoins() - price);
    checkifCurrentWeaponPurchasedAndEquiped();
    setActive(gunPurchasedCanvas, true);
}

void Store::OkNotEnoughCoinsClicked() {
    Sound::PlayFX(Sound::FX::ButtonClick);
    setActive(notEnoughCoinsCanvas, false);
}

void Store::OkPurchasedGunClicked() {
    Sound::PlayFX(Sound::FX::ButtonClick);
    setActive(gunPurchasedCanvas, false);
}

// A second way to buy, without the question or the result popups. The price comes from the
// weapon's own attributes at its present upgrade index, not from gunsCost, and where a condition
// fails it returns without telling the player.
void Store::purchaseButtonAction() {
    const int current = currentWeaponIndex;
    const WeaponModel::Weapon* weapon = EconomyManager::weapon(current);
    if (!weapon || isPurchased(current)) return;
    const int upgrade = PlayerPrefManager::getUpdateIndexOfWeapon(current);
    // The upgrade index comes from stored data, so it is checked against the attribute list before
    // it is used to read a price.
    if (upgrade < 0 || upgrade >= static_cast<int>(weapon->weaponAtributes.size())) return;
    const int price = weapon->weaponAtributes[static_cast<size_t>(upgrade)].PRICE();
    HeaderFooter* bar = HeaderFooter::Instance.get();
    if (!bar || bar->TotalCoins() < price) return;
    markPurchased(current);
    checkifCurrentWeaponPurchasedAndEquiped();
    bar->TotalCoins(bar->TotalCoins() - price);
}

// --- equipping ---------------------------------------------------------------------------------------

void Store::EquipButtonAction() {
    Sound::PlayFX(Sound::FX::ButtonClick);
    // Stops a weapon that is not owned from being equipped, even if this is called while the equip
    // button is hidden.
    if (!isPurchased(currentWeaponIndex)) return;
    equipedWeaponIndex = currentWeaponIndex;
    // The choice is kept in three places that must agree: for weapon 2, equipedWeaponIndex is 2,
    // the shared state is 3 and the preference is 2. The level screen compares the shared number
    // with the recommended weapon.
    SessionManager::currentSelectedGunIndex = currentWeaponIndex + 1;
    sl::Preferences::store().setInt(Constants::KEY_EQUIPED_WEAPON, currentWeaponIndex);
    checkifCurrentWeaponPurchasedAndEquiped();
}

// Changes only widgets and no purchase or equip state, so it can be repeated freely, but it must
// run after a change to the current weapon, its ownership or the equipped weapon.
void Store::checkifCurrentWeaponPurchasedAndEquiped() {
    const int current = currentWeaponIndex;
    if (isPurchased(current)) {
        setActive(_buyButton, false);
        setActive(_costImage, false);
        setActive(_startButton, true);
        // An owned weapon shows either the equip button or the equipped mark, never both.
        const bool equipped = current == equipedWeaponIndex;
        setActive(_equippedButton, equipped);
        setActive(_equipButton, !equipped);
    } else {
        setActive(_startButton, false);
        setActive(_equipButton, false);
        setActive(_equippedButton, false);
        setActive(_buyButton, true);
        setActive(_costImage, true);
        if (sl::Text* cost = _costText.get())
            cost->text = current < static_cast<int>(gunsCost.size()) ? std::to_string(gunsCost[static_cast<size_t>(current)]) : "";
    }
    // The arrows are disabled at the same ends where step() stops: with 5 weapons, previous is off
    // at index 0 and next at index 4.
    if (sl::Button* previous = _previousButton.get()) previous->interactable = current > 0;
    if (sl::Button* next = _nextButton.get()) next->interactable = current < weaponCount() - 1;
}
