/*
 * Checks how the list puts one weapon in hand, by its starting choice or by selectWeapon, with the
 * chosen gun's object active and the previous one's inactive. Weapon numbers start at 1, so number
 * 2 is guns[1].
 */
#include "kit/weapon_list.h"

#include "engine/core/log.h"
#include "kit_fixture.h"

namespace kittest {
namespace {

TEST_F(KitTest, TheListPutsItsFirstWeaponInHandWhenItStarts) {
    list->firstWeapon = 2;  // set by the gameplay scene before the list starts
    frames(1);
    EXPECT_EQ(list->currentWeapon, 2);
    EXPECT_FALSE(guns[0]->gameObject().activeSelf());
    EXPECT_TRUE(guns[1]->gameObject().activeSelf());
    EXPECT_EQ(guns[1]->initialised, 1);
    EXPECT_EQ(list->currentWeaponComponent(), guns[1]);
    EXPECT_FALSE(list->switching);  // the weapon a level starts with is not a switch
}

TEST_F(KitTest, SelectingByNumberSwitchesForTheSwitchTime) {
    frames(1);
    ASSERT_EQ(list->currentWeapon, 1);
    ASSERT_TRUE(list->selectWeapon(2));
    EXPECT_TRUE(list->switching);
    EXPECT_FALSE(guns[0]->gameObject().activeSelf());
    EXPECT_EQ(list->currentWeaponObject(), &guns[1]->gameObject());
    // The guns swap at once, but the switching flag lasts for switchTime: it is read 0.05 s before
    // the end and 0.05 s after it.
    seconds(list->switchTime - 0.05);
    EXPECT_TRUE(list->switching);
    seconds(0.1);
    EXPECT_FALSE(list->switching);
}

TEST_F(KitTest, AnUnknownNumberChangesNothing) {
    frames(1);
    sl::LogCapture log;
    // 0 and 3 lie just outside the valid numbers 1 and 2; each refusal logs one line.
    for (int number : {0, 3, -1}) EXPECT_FALSE(list->selectWeapon(number)) << number;
    EXPECT_EQ(list->currentWeapon, 1);
    EXPECT_TRUE(guns[0]->gameObject().activeSelf());
    EXPECT_EQ(log.count("no weapon number"), 3);
}

TEST_F(KitTest, ABadFirstWeaponFallsBackToTheFirstThereIs) {
    list->firstWeapon = 7;
    sl::LogCapture log;
    frames(1);
    EXPECT_EQ(list->currentWeapon, 1);
    EXPECT_TRUE(guns[0]->gameObject().activeSelf());
}

}  // namespace
}  // namespace kittest
