/*
 * Runs level 0 through its start, its tutorial and its level-complete screen, checking what is
 * shown and what is stored. A test builds the level, adds the tutorial objects if it needs them,
 * runs a frame and then starts the level. From there it raises the events of the slider and the
 * HUD buttons itself and runs enough frames to pass the timed steps. Preferences outlast a second
 * build in the same test, which is how a later start finds the tutorial already done.
 */
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_trigger.h"
#include "gameplay/level1_tutorial.h"
#include "gameplay_fixture.h"
#include "weapon/slider_controller.h"

namespace sl::test {
namespace {

class Screens : public GameplayFixture {
protected:
    // The tutorial's panels and the HUD's fire button, as the gameplay scene has them.
    void addTutorial() {
        // Call this after build, since it writes into the world, gpm and objective of the current
        // level. The canvas begins inactive and the tutorial component disabled; starting the
        // level is what brings them up.
        GameObject& canvas = world->createObject("TutorialCanvas");
        canvas.setActive(false);
        GameObject& holder = world->createObject("Tutorial", &canvas);
        tutorial = holder.addComponent<Level1Tutorial>();
        tutorial->setEnabled(false);
        // Each pair joins a panel's name to the address of the tutorial field that must point at
        // it, so one loop both creates and wires the four panels.
        for (auto [name, field] : {std::pair{"Start", &tutorial->levelStartPanel}, std::pair{"Zoom", &tutorial->ZoomPanel},
                                   std::pair{"Aim", &tutorial->AdjustAimPanel}, std::pair{"FirePanel", &tutorial->FireButtonPanel}}) {
            GameObject& panel = world->createObject(name, &canvas);
            panel.addComponent<Image>();
            panel.setActive(std::string(name) == "Start");  // the later panels wait their turn
            *field = &panel;
        }
        tutorial->tutorialCanvas = &canvas;
        GameObject& pauseButton = world->createObject("PauseButton");
        tutorial->Pause_button = &pauseButton;
        GameObject& fire = world->createObject("Fire");
        fire.addComponent<Button>();
        fire.addComponent<PointerTrigger>();
        gpm->_fireButton = &fire;
        objective->Tutorial_Canvas = &canvas;
        objective->Tutorial_Obj = &holder;
    }
    Button* fireButton() { return gpm->_fireButton->getComponent<Button>(); }
    Level1Tutorial* tutorial = nullptr;
};

TEST_F(Screens, TheTutorialWalksZoomAimFireAndRunsOncePerInstall) {
    build(0);
    addTutorial();
    frames(1);
    startLevel();
    EXPECT_TRUE(tutorial->tutorialCanvas->activeSelf());
    EXPECT_TRUE(tutorial->ZoomPanel->activeSelf());
    EXPECT_FALSE(tutorial->Pause_button->activeSelf());
    EXPECT_FALSE(fireButton()->interactable);
    EXPECT_EQ(Preferences::store().getInt("onetimegameplaytutorial"), 1);  // written as it starts
    SliderController::onSliderValueChange.raise(0.3f);
    // At 60 frames a second this is just over the second that passes between moving the slider and
    // the aim panel. The next wait is just over four seconds, and only then does FIRE become
    // interactable.
    frames(61);
    EXPECT_FALSE(tutorial->ZoomPanel->activeSelf());
    EXPECT_TRUE(tutorial->AdjustAimPanel->activeSelf());
    frames(4 * 60 + 1);
    EXPECT_TRUE(tutorial->FireButtonPanel->activeSelf());
    EXPECT_TRUE(fireButton()->interactable);
    GameObject other(*world, "Reload");
    GamePlayUIManager::OnButtonDown.raise(&other);  // another HUD button does not end it
    EXPECT_TRUE(tutorial->FireButtonPanel->activeSelf());
    // The event carries the pressed object, and only the manager's own fire button closes the
    // tutorial.
    GamePlayUIManager::OnButtonDown.raise(gpm->_fireButton.get());
    EXPECT_FALSE(tutorial->tutorialCanvas->activeSelf());
    EXPECT_TRUE(tutorial->Pause_button->activeSelf());

    // The next start of level 0: the canvas is shown by the objective screen, the tutorial does not run.
    build(0);
    addTutorial();
    frames(1);
    startLevel();
    EXPECT_TRUE(tutorial->tutorialCanvas->activeSelf());
    EXPECT_FALSE(tutorial->ZoomPanel->activeSelf());
    EXPECT_TRUE(fireButton()->interactable);
}

TEST_F(Screens, LeavingMidTutorialDropsItsSubscriptions) {
    build(0);
    addTutorial();
    frames(1);
    startLevel();
    // Shows that the tutorial did subscribe; without this the check after the destroy could pass
    // for nothing.
    EXPECT_TRUE(SliderController::onSliderValueChange.hasSubscribers());
    world->destroy(tutorial->gameObject());
    frames(1);
    EXPECT_FALSE(SliderController::onSliderValueChange.hasSubscribers());
    EXPECT_FALSE(GamePlayUIManager::OnButtonDown.subscriberCount() > 1);  // only the manager's own
}

TEST_F(Screens, TheDoubleRewardWithoutAnAdChangesNothing) {
    build(0);
    frames(1);
    gpm->startLevelEnd(1.5, true);
    frames(100);
    // Read after the level end has run, so the level's ordinary reward is already in the balance.
    int coins = Preferences::store().getInt("Coins");
    complete->GetDoubleReward();
    frames(2);
    EXPECT_EQ(Preferences::store().getInt("Coins"), coins);
    EXPECT_TRUE(complete->Reward_button->activeSelf());
}

TEST_F(Screens, TheDoubleRewardPaysTheLevelsRewardAgainAndShowsTheBonus) {
    build(0);
    frames(1);
    gpm->startLevelEnd(1.5, true);
    frames(100);
    complete->RewardDouble();  // what the rewarded video's completion calls
    // The stored totals come to twice the level's reward, paid once at the level end and once by
    // RewardDouble. The texts show the single reward plus 300 coins and 10 XP: a level paying 500
    // coins would read 800 while 1000 are stored.
    const int coins = EconomyManager::coins(0), xp = EconomyManager::xp(0);
    EXPECT_EQ(complete->txt_coins->text, std::to_string(coins + 300));
    EXPECT_EQ(complete->txt_xp->text, std::to_string(xp + 10));
    EXPECT_EQ(Preferences::store().getInt("Coins"), 2 * coins);
    EXPECT_EQ(Preferences::store().getInt("XP"), 2 * xp);
    EXPECT_FALSE(complete->Reward_button->activeSelf());
}

TEST_F(Screens, HudTextsByKey) {
    build(0);
    hud->UpdateText("Ammo", "3/5");
    hud->UpdateText("Kills", "1/2");
    // A key that names no text must leave the ammo and kill texts as they were.
    hud->UpdateText("Health", "x");
    hud->UpdateText("", "y");
    EXPECT_EQ(hud->clipText->text, "3/5");
    EXPECT_EQ(hud->killCountText->text, "1/2");
    EXPECT_EQ(hud->zoomFactorText->text, "");
    // The arguments are the clip size and then the rounds left, while the text puts the rounds
    // left first: (5, 4) reads 4/5.
    hud->updateRemainingBullets(5, 4);
    EXPECT_EQ(hud->clipText->text, "4/5");
}

}  // namespace
}  // namespace sl::test
