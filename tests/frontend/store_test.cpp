/*
 * Checks the weapon store: paging through four weapons, buying, equipping and carrying the
 * equipped weapon into a level. Tests press the scene's buttons, or call the Store handlers
 * directly where a button is hidden or disabled, then compare what is shown with the preference
 * store and SessionManager. Weapons are indexed from 0 in the store and the preferences, but
 * SessionManager and the level's WeaponList number them from 1. Coins and ownership live in the
 * preferences, so they are seeded before the store opens.
 */
#include <cstdio>
#include <gtest/gtest.h>

#include "engine/core/preferences.h"
#include "engine/motion/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "frontend/store.h"
#include "game/constants.h"
#include "game/economy_manager.h"
#include "game/header_footer.h"
#include "game/session_manager.h"
#include "kit/weapon_list.h"
#include "menu_fixture.h"

namespace sl::test {
namespace {

class StoreScreen : public MenuFixture {
protected:
    // A coin count of 0 leaves the stored total untouched instead of writing a zero. The screen
    // number is set before the menu loads, which makes the scene come up on the store. The store
    // pointer belongs to the world of the latest call and is stale once another menu is opened.
    void openStore(int coins = 0) {
        if (coins) Preferences::store().setInt(Constants::coins, coins);
        SessionManager::screenNo = 2;
        openMenu();
        store = component<Store>(kStore);
        ASSERT_NE(store, nullptr);
    }
    bool model(int i) const { return shown("/GunRoom/Weapon" + std::to_string(i)); }
    bool info(int i) const { return shown(kStore + "/Info" + std::to_string(i)); }
    bool highlight(int i) const { return shown(kStore + "/Pip" + std::to_string(i) + "/Highlight"); }
    int coins() const { return Preferences::store().getInt(Constants::coins); }
    // The key is the common prefix followed by the index from 0, and just the value 1 counts as
    // owned.
    bool owned(int i) const { return Preferences::store().getInt(Constants::KEY_WEAPON_PURCHASED + std::to_string(i)) == 1; }
    // The one weapon whose model, panel and highlight show; -1 when it is not exactly one.
    int showing() const {
        int found = -1;
        for (int i = 0; i < 4; ++i)
            if (model(i)) {
                // A second visible model, or a visible model whose panel is hidden, ends the
                // search with -1. Models 1 and 2 both showing, for example, find 1 first and then
                // fail on 2. The highlight has its own helper, because some ways of paging leave
                // it behind.
                if (found >= 0 || !info(i)) return -1;
                found = i;
            }
        return found;
    }
    // Goes as far as confirming. Whether the purchase went through is for the caller to check,
    // since the same steps serve a balance that is too small. The weapon on show must be one that
    // is not owned, or there is no Buy button to press.
    void buy() {
        ASSERT_TRUE(tap(kStore + "/Buy"));
        ASSERT_TRUE(shown(kStore + "/BuyDialog"));
        ASSERT_TRUE(tap(kStore + "/BuyDialog/BuyYes"));
    }
    Store* store = nullptr;
};

// Each weapon's card states its game data; its zoom is the top factor of the slider in the level
// (6, 7, 9 and 11 by weapon number).
TEST_F(StoreScreen, EachCardStatesItsWeaponsData) {
    openStore();
    const int topFactor[] = {6, 7, 9, 11};
    for (int i = 0; i < 4; ++i) {
        const WeaponModel::Weapon* w = EconomyManager::weapon(i);
        ASSERT_TRUE(w);
        // Entry 0 is the first upgrade step, the one whose data the card states.
        const WeaponModel::Attributes& a = w->weaponAtributes.at(0);
        EXPECT_EQ(a.ZOOM(), static_cast<float>(topFactor[i])) << i;
        char expected[128];
        // Range and clip size are cut to whole numbers and the fire rate is rounded to one
        // decimal, so the card's text has to be made the same way to match.
        std::snprintf(expected, sizeof expected, "ZOOM %dX    RANGE %d M    CLIP %d    FIRE RATE %.1f", topFactor[i],
                      static_cast<int>(a.RANGE()), static_cast<int>(a.CLIPSIZE()), a.FIRERATE());
        const Text* stats = component<Text>(kStore + "/Info" + std::to_string(i) + "/Stats");
        ASSERT_TRUE(stats) << i;
        EXPECT_EQ(stats->text, expected) << i;
    }
}

TEST_F(StoreScreen, AFirstStartOwnsAndEquipsTheFirstWeapon) {
    openStore();
    // Nothing was seeded, so opening the store is itself what records the first weapon as owned.
    EXPECT_TRUE(owned(0));
    EXPECT_EQ(store->equipedWeaponIndex, 0);
    EXPECT_EQ(showing(), 0);
    EXPECT_TRUE(highlight(0));
    EXPECT_TRUE(shown(kStore + "/StorePlay"));
    EXPECT_TRUE(shown(kStore + "/EquippedBadge"));
    EXPECT_FALSE(shown(kStore + "/Buy"));
    EXPECT_FALSE(shown(kStore + "/CostBadge"));
    EXPECT_FALSE(shown(kStore + "/Equip"));
    EXPECT_TRUE(shown(kStore + "/GunCamera"));
}

TEST_F(StoreScreen, AWeaponNotOwnedShowsItsPrice) {
    openStore();
    ASSERT_TRUE(tap(kStore + "/StoreNext"));
    EXPECT_EQ(showing(), 1);
    EXPECT_TRUE(highlight(1));
    EXPECT_FALSE(highlight(0));
    EXPECT_TRUE(shown(kStore + "/Buy"));
    EXPECT_TRUE(shown(kStore + "/CostBadge"));
    EXPECT_EQ(component<Text>(kStore + "/CostBadge/Cost")->text, std::to_string(store->gunsCost[1]));
    EXPECT_FALSE(shown(kStore + "/StorePlay"));
    EXPECT_FALSE(shown(kStore + "/EquippedBadge"));
}

TEST_F(StoreScreen, BuyingWithExactlyThePriceLeavesNoCoins) {
    openStore(600);
    // Guards the number the test rests on: if the price changes, this fails first and the balance
    // is no longer the exact price.
    ASSERT_EQ(store->gunsCost[1], 600);
    ASSERT_TRUE(tap(kStore + "/StoreNext"));
    buy();
    EXPECT_EQ(coins(), 0);
    // The header keeps a total of its own beside the stored one, and both have to follow the
    // purchase.
    EXPECT_EQ(HeaderFooter::Instance->TotalCoins(), 0);
    EXPECT_TRUE(owned(1));
    EXPECT_TRUE(shown(kStore + "/GunPurchased"));
    ASSERT_TRUE(tap(kStore + "/GunPurchased/PurchasedOk"));
    EXPECT_TRUE(shown(kStore + "/Equip"));
    EXPECT_TRUE(shown(kStore + "/StorePlay"));
    EXPECT_FALSE(shown(kStore + "/Buy"));
}

TEST_F(StoreScreen, TooFewCoinsBuyNothing) {
    // One coin short of the price of 600. The confirmation dialog still opens; the refusal comes
    // after Yes.
    openStore(599);
    ASSERT_TRUE(tap(kStore + "/StoreNext"));
    buy();
    EXPECT_TRUE(shown(kStore + "/NotEnoughCoins"));
    EXPECT_EQ(coins(), 599);
    EXPECT_FALSE(owned(1));
    ASSERT_TRUE(tap(kStore + "/NotEnoughCoins/NotEnoughOk"));
    EXPECT_FALSE(shown(kStore + "/NotEnoughCoins"));
}

TEST_F(StoreScreen, BuyingAWeaponAlreadyOwnedChargesNothing) {
    Preferences::store().setInt(Constants::KEY_WEAPON_PURCHASED + std::string("1"), 1);
    openStore(900);
    // The handlers are called directly, because an owned weapon shows no Buy button to press.
    store->NextButtonClicked();
    store->BuyYesClicked();
    store->purchaseButtonAction();
    EXPECT_EQ(coins(), 900);
    EXPECT_FALSE(shown(kStore + "/GunPurchased"));
}

TEST_F(StoreScreen, NothingIsBoughtWithoutTheCoinTotalAtHand) {
    openStore(5000);
    store->NextButtonClicked();
    // Removing the header takes away the coin total the purchase needs, while 5000 coins remain
    // stored. With that much money and an unowned weapon on show, the missing header is what stops
    // the purchase. The frame that follows lets the destruction take effect before Instance is
    // checked.
    at("/Header")->setActive(false);
    world->destroy(*at("/Header"));
    run(1);
    ASSERT_FALSE(HeaderFooter::Instance);
    store->BuyYesClicked();
    store->purchaseButtonAction();
    EXPECT_FALSE(owned(1));
    EXPECT_EQ(coins(), 5000);
}

TEST_F(StoreScreen, TheDirectPurchasePaysTheGameDataPriceOnce) {
    openStore(1000);
    store->NextButtonClicked();
    // The price comes from the game data and not from the store's own list; at 600, the 1000 coins
    // drop to 400 and stay there after the second call.
    const int price = EconomyManager::weapon(1)->weaponAtributes[0].PRICE();
    store->purchaseButtonAction();
    store->purchaseButtonAction();
    EXPECT_TRUE(owned(1));
    EXPECT_EQ(coins(), 1000 - price);
}

TEST_F(StoreScreen, EquippingWeaponTwoStoresTwoAndNumbersItThree) {
    Preferences::store().setInt(Constants::KEY_WEAPON_PURCHASED + std::string("2"), 1);
    openStore();
    store->JumpOnRequiredGun(2);
    ASSERT_TRUE(tap(kStore + "/Equip"));
    EXPECT_EQ(Preferences::store().getInt(Constants::KEY_EQUIPED_WEAPON), 2);
    // The preference keeps the index 2, while the session state holds the weapon number, 2 + 1 =
    // 3.
    EXPECT_EQ(SessionManager::currentSelectedGunIndex, 3);
    EXPECT_EQ(store->equipedWeaponIndex, 2);
    EXPECT_TRUE(shown(kStore + "/EquippedBadge"));
    EXPECT_FALSE(shown(kStore + "/Equip"));
}

TEST_F(StoreScreen, AWeaponNotOwnedCannotBeEquipped) {
    openStore();
    store->NextButtonClicked();
    store->EquipButtonAction();
    // The fallback of -1 shows that the key was never written: the first weapon counts as equipped
    // without being stored, and the refused call stores nothing either.
    EXPECT_EQ(Preferences::store().getInt(Constants::KEY_EQUIPED_WEAPON, -1), -1);
    EXPECT_EQ(SessionManager::currentSelectedGunIndex, 1);
}

TEST_F(StoreScreen, JumpingFromTheFirstToTheLastStepsThroughTheOthers) {
    openStore();
    // Each model turns on its stand from the moment it is first shown: the ones the jump passed have
    // been shown on the way.
    auto turned = [this](int i) { return component<Animation>("/GunRoom/Weapon" + std::to_string(i))->isPlaying(); };
    // The models must be still beforehand, or their turning after the jump would prove nothing.
    // The turning serves as the trace of a passing visit, since weapons 1 and 2 are hidden again
    // by the time the jump ends at 3.
    ASSERT_FALSE(turned(1));
    ASSERT_FALSE(turned(2));
    store->JumpOnRequiredGun(3);
    EXPECT_TRUE(turned(1));
    EXPECT_TRUE(turned(2));
    EXPECT_EQ(store->currentWeaponIndex, 3);
    // After a jump the previous index has caught up with the current one, so the next move starts
    // from the weapon on show.
    EXPECT_EQ(store->previousWeaponIndex, 3);
    EXPECT_EQ(showing(), 3);
    EXPECT_TRUE(highlight(3));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(highlight(i)) << i;
    // Jumping backwards has to work as well, here from 3 to 1.
    store->JumpOnRequiredGun(1);
    EXPECT_EQ(showing(), 1);
    EXPECT_TRUE(highlight(1));
}

TEST_F(StoreScreen, AJumpOutsideTheWeaponsDoesNothing) {
    openStore();
    // Starting at weapon 1 rather than at an end makes a wrong clamp visible: -1 pulled to 0, or 4
    // pulled to 3, would move the display.
    store->NextButtonClicked();
    for (int index : {-1, 4, 99}) {
        store->JumpOnRequiredGun(index);
        EXPECT_EQ(store->currentWeaponIndex, 1) << index;
        EXPECT_EQ(showing(), 1) << index;
    }
}

TEST_F(StoreScreen, TheArrowsStopAtTheFirstAndLastWeapon) {
    openStore();
    EXPECT_FALSE(component<Button>(kStore + "/StorePrev")->interactable);
    // The arrow is disabled here, so both handlers that page backwards are called directly; each
    // has to hold the limit by itself.
    store->PreviousButtonClicked();
    store->nextBackWeapon(at(kStore + "/StorePrev"));
    EXPECT_EQ(store->currentWeaponIndex, 0);
    EXPECT_EQ(showing(), 0);
    // Six steps from weapon 0 are more than the three needed, so the extra ones press against the
    // end.
    for (int i = 0; i < 6; ++i) store->NextButtonClicked();
    EXPECT_EQ(store->currentWeaponIndex, 3);
    store->nextBackWeapon(at(kStore + "/StoreNext"));
    EXPECT_EQ(store->currentWeaponIndex, 3);
    EXPECT_EQ(showing(), 3);
    EXPECT_FALSE(component<Button>(kStore + "/StoreNext")->interactable);
    EXPECT_TRUE(component<Button>(kStore + "/StorePrev")->interactable);
}

TEST_F(StoreScreen, TheTaggedArrowsPageWithoutMovingTheHighlight) {
    openStore();
    store->nextBackWeapon(at(kStore + "/StoreNext"));
    EXPECT_EQ(showing(), 1);
    // The model and its panel move on to weapon 1, but the highlight stays on the weapon it marked
    // before; only the plain next and previous handlers and the jump move it.
    EXPECT_TRUE(highlight(0));
    store->nextBackWeapon(at(kStore + "/StorePrev"));
    EXPECT_EQ(showing(), 0);
}

// A stored equipped index that names no weapon (hand-edited or damaged) reads as the first weapon, and
// the shared state follows it.
TEST_F(StoreScreen, ADamagedEquippedWeaponReadsAsTheFirst) {
    struct Case {
        // The valid indexes are 0 to 3, so -1 and 4 are the nearest values outside on either side;
        // the last case stores text where a number belongs.
        const char* what;
        int stored;
        bool asText;
    } cases[] = {{"negative", -1, false}, {"one past the last", 4, false}, {"far past", 99, false}, {"text", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asText) Preferences::store().setString(Constants::KEY_EQUIPED_WEAPON, "Ranger");
        else Preferences::store().setInt(Constants::KEY_EQUIPED_WEAPON, c.stored);
        // The session state is read again after the damaged value is written, as a launch would
        // do, and before the store opens. Weapon index 0 then has to appear there as number 1.
        SessionManager::initialise();
        openStore();
        EXPECT_EQ(store->equipedWeaponIndex, 0);
        EXPECT_EQ(SessionManager::currentSelectedGunIndex, 1);
        EXPECT_TRUE(shown(kStore + "/EquippedBadge"));
    }
}

// The store's own prices are the game data's price of each weapon's first upgrade step.
TEST_F(StoreScreen, ThePricesMatchTheGameData) {
    openStore();
    // The loop below indexes the price list and the game data together, so unequal sizes must end
    // the test first. The models, panels and highlights are held to the same length.
    ASSERT_EQ(store->gunsCost.size(), EconomyManager::_weaponsEconomyModels.size());
    ASSERT_EQ(store->_weaponsArray.size(), store->gunsCost.size());
    ASSERT_EQ(store->_weaponInfo.size(), store->gunsCost.size());
    ASSERT_EQ(store->_highlightedArr.size(), store->gunsCost.size());
    for (size_t i = 0; i < store->gunsCost.size(); ++i)
        EXPECT_EQ(store->gunsCost[i], EconomyManager::_weaponsEconomyModels[i].weaponAtributes.at(0).PRICE()) << i;
}

TEST_F(StoreScreen, BackReturnsToLevelSelection) {
    openStore();
    ASSERT_TRUE(tap(kStore + "/StoreBack"));
    EXPECT_EQ(SessionManager::screenNo, 1);
    EXPECT_TRUE(shown(kLevels));
}

// The store's equip is what the player holds in the next level, also after a restart (the shared state
// is then read back from the store).
TEST_F(StoreScreen, TheEquippedWeaponIsInHandInTheNextLevelAndAfterARestart) {
    // 700 coins less the price of 600 leave the 100 checked at the very end, after the restart.
    openStore(700);
    ASSERT_TRUE(tap(kStore + "/StoreNext"));
    buy();
    ASSERT_TRUE(tap(kStore + "/GunPurchased/PurchasedOk"));
    ASSERT_TRUE(tap(kStore + "/Equip"));
    ASSERT_TRUE(tap(kStore + "/StorePlay"));
    ASSERT_EQ(world->activeSceneName(), "LoadingScene");
    // 8.2 s is 492 frames, a little more than the eight-second wait of the loading scene.
    runSeconds(8.2);
    ASSERT_EQ(world->activeSceneName(), "GamePlayScene");
    run(2);
    auto* weapons = world->findObjectOfType<WeaponList>();
    ASSERT_NE(weapons, nullptr);
    // Weapon index 1 is number 2 in the level.
    EXPECT_EQ(weapons->currentWeapon, 2);

    SessionManager::initialise();  // a new launch reads the equipped weapon back
    // Switched off again after the reset, as the fixture does, so that no splash movie is added to
    // the 8.2 s wait below.
    SessionManager::isFirstLaunch = false;
    EXPECT_EQ(SessionManager::currentSelectedGunIndex, 2);
    // This replaces the world, so the pointers into the old one are stale and the weapon list is
    // looked up anew. The way to the level now leads through level selection, so the weapon must
    // come from the stored value and not from a visit to the store.
    openMenu();
    ASSERT_TRUE(tap(kMainMenu + "/Play"));
    ASSERT_TRUE(tap(kStrip + "/LevelCard0"));
    ASSERT_TRUE(tap(kLevels + "/LevelInfo/LevelPlay"));
    runSeconds(8.2);
    ASSERT_EQ(world->activeSceneName(), "GamePlayScene");
    run(2);
    weapons = world->findObjectOfType<WeaponList>();
    ASSERT_NE(weapons, nullptr);
    EXPECT_EQ(weapons->currentWeapon, 2);
    EXPECT_EQ(Preferences::store().getInt(Constants::coins), 100);
}

}  // namespace
}  // namespace sl::test
