// The weapon store (screen 2): one weapon at a time with its model (seen by Gun_camera), its information
// panel and its highlight; arrows page through the weapons, coins buy the shown weapon, an owned weapon
// can be equipped, and play starts the chosen level. Ownership is "KEY_WEAPON_PURCHASED" + the store index
// (weapon 0 is always owned), the equipped weapon is "equiepdWeapon" (a store index) and is copied into
// the shared state as the 1-based weapon number the level selection and the gameplay scene read. Coins are
// the header bar's total, which stores "Coins" on every change.
// Guards: paging stops at the first and last weapon (the arrows are made non-interactable there); a jump
// to an index outside the weapons does nothing; buying a weapon already owned charges nothing; nothing is
// bought without the header bar's coin total at hand, or with too few coins; a stored equipped index
// outside the weapons reads as the first weapon.
// Index:
//   lifecycle ......... onEnabled, onStarted
//   paging ............ NextButtonClicked, PreviousButtonClicked, nextBackWeapon, JumpOnRequiredGun, CommonNextPrevious
//   buying ............ BuyClicked, BuyNoClicked, BuyYesClicked, purchaseButtonAction, the dialogs' OKs
//   equipping ......... EquipButtonAction, checkifCurrentWeaponPurchasedAndEquiped
// Depends on: engine/core, engine/ui (button, text), game/ (constants, session state, header bar, economy,
// sound, upgrade index).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace sl {
class Button;
class Text;
class GameObject;
}  // namespace sl

class Store : public sl::Component {
    SL_COMPONENT(Store, sl::Component)
public:
    using STButtonClick = sl::Event<int>;
    static inline STButtonClick onSTbuttonclick;

    sl::ObjectRef _startButton;
    sl::ObjectRef _buyButton;
    sl::ObjectRef _equipButton;
    sl::ObjectRef _equippedButton;
    sl::ObjectRef _costImage;
    sl::Ref<sl::Text> _costText;
    std::vector<sl::ObjectRef> _highlightedArr;
    std::vector<sl::ObjectRef> _weaponsArray;
    std::vector<sl::ObjectRef> _weaponInfo;
    std::vector<int> gunsCost;
    sl::ObjectRef buyCanvas;
    sl::ObjectRef notEnoughCoinsCanvas;
    sl::ObjectRef gunPurchasedCanvas;
    sl::ObjectRef Gun_camera;
    // Optional: the arrows (made non-interactable at the ends) and the buy dialog's question.
    sl::Ref<sl::Button> _previousButton;
    sl::Ref<sl::Button> _nextButton;
    sl::Ref<sl::Text> _buyText;
    int equipedWeaponIndex = 0;
    int previousWeaponIndex = 0;
    int currentWeaponIndex = 0;

    int weaponCount() const { return static_cast<int>(_weaponsArray.size()); }
    static bool isPurchased(int index);
    // The stored equipped index, or 0 when it names no weapon of this store.
    int storedEquippedIndex() const;

    void buttonClick(int index);
    void NextButtonClicked();
    void PreviousButtonClicked();
    void nextBackWeapon(sl::GameObject* btn);
    void JumpOnRequiredGun(int index);
    void BuyClicked();
    void BuyNoClicked();
    void BuyYesClicked();
    void OkNotEnoughCoinsClicked();
    void OkPurchasedGunClicked();
    void EquipButtonAction();
    void purchaseButtonAction();
    void CommonNextPrevious();
    void checkifCurrentWeaponPurchasedAndEquiped();

protected:
    void onEnabled() override;
    void onStarted() override;

private:
    void step(int by, bool moveHighlight);
    void markPurchased(int index);
};
