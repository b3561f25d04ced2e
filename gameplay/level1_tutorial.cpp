/*
 * Walks the player through three panels, each step started by the one before. Enabling it shows
 * the zoom panel and blocks the fire button; the first slider movement starts a timed routine that
 * moves on to aiming and then to firing; the first press of "Fire" closes the tutorial. Only the
 * event needed for the current step is subscribed.
 */
#include "gameplay/level1_tutorial.h"

#include "engine/core/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_trigger.h"
#include "game/constants.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/game_play_ui_manager.h"
#include "weapon/slider_controller.h"

SL_DEFINE_COMPONENT(Level1Tutorial, sl::Component) {
    t.field("tutorialCanvas", &Level1Tutorial::tutorialCanvas);
    t.field("levelStartPanel", &Level1Tutorial::levelStartPanel);
    t.field("ZoomPanel", &Level1Tutorial::ZoomPanel);
    t.field("AdjustAimPanel", &Level1Tutorial::AdjustAimPanel);
    t.field("FireButtonPanel", &Level1Tutorial::FireButtonPanel);
    t.field("Pause_button", &Level1Tutorial::Pause_button);
}

namespace {
void setActive(const sl::ObjectRef& object, bool active) {
    if (sl::GameObject* o = object.get()) o->setActive(active);
}
}  // namespace

void Level1Tutorial::onEnabled() {
    auto& store = sl::Preferences::store();
    // Any stored value but 0 means the tutorial has run: nothing is subscribed and the HUD is left
    // as it is.
    if (store.getInt(Constants::KEY_ONE_TIME_TUTORIAL, 0) != 0) return;
    setActive(tutorialCanvas, true);
    LevelStarted();
    store.setInt(Constants::KEY_ONE_TIME_TUTORIAL, 1);
    setActive(Pause_button, false);
}

void Level1Tutorial::onDisabled() { unsubscribeAll(); }

void Level1Tutorial::unsubscribeAll() {
    SliderController::onSliderValueChange.unsubscribe(this, &Level1Tutorial::SliderController_onSliderValueChange);
    GamePlayUIManager::OnButtonDown.unsubscribe(this, &Level1Tutorial::GamePlayUIManager_OnButtonDown);
}

void Level1Tutorial::LevelStarted() {
    setActive(levelStartPanel, false);
    setActive(ZoomPanel, true);
    SliderController::onSliderValueChange.subscribe(this, &Level1Tutorial::SliderController_onSliderValueChange);
    setFireButtonUsable(false);
}

// The fire object may carry a Button, a PointerTrigger or both, so both are switched; changing
// just one could leave the other reacting to presses.
void Level1Tutorial::setFireButtonUsable(bool usable) {
    GamePlayManager* gpm = GamePlayManager::GPM.get();
    sl::GameObject* fire = gpm ? gpm->_fireButton.get() : nullptr;
    if (!fire) return;
    if (auto* button = fire->getComponent<sl::Button>()) button->interactable = usable;
    if (auto* trigger = fire->getComponent<sl::PointerTrigger>()) trigger->setEnabled(usable);
}

void Level1Tutorial::SliderController_onSliderValueChange(float) {
    // Dropped at the first change, since a drag can report many values and each would start the
    // routine again.
    SliderController::onSliderValueChange.unsubscribe(this, &Level1Tutorial::SliderController_onSliderValueChange);
    // Only the panel's own picture goes at once; the panel object stays active until the routine
    // hides it a second later.
    if (sl::GameObject* panel = ZoomPanel.get())
        if (auto* image = panel->getComponent<sl::Image>()) image->setEnabled(false);
    startRoutine("ZoomThenAim", ZoomThenAim());
}

sl::Routine Level1Tutorial::ZoomThenAim() {
    co_await sl::waitSeconds(1.0);  // ZoomDone
    setActive(ZoomPanel, false);
    setActive(AdjustAimPanel, true);
    co_await sl::waitSeconds(4.0);  // AimDone
    setActive(AdjustAimPanel, false);
    setActive(FireButtonPanel, true);
    // Subscribed before the button is released, so the first possible press is heard. That comes
    // about five seconds after the first slider movement.
    GamePlayUIManager::OnButtonDown.subscribe(this, &Level1Tutorial::GamePlayUIManager_OnButtonDown);
    setFireButtonUsable(true);
}

void Level1Tutorial::GamePlayUIManager_OnButtonDown(sl::GameObject* button) {
    // The event carries presses of other HUD buttons too; these must not end the tutorial.
    if (!button || button->name() != "Fire") return;
    setActive(FireButtonPanel, false);
    setActive(tutorialCanvas, false);
    unsubscribeAll();
    setActive(Pause_button, true);
}
