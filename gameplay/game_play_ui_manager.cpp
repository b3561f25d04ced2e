/*
 * Connects the game to the HUD in both directions. Values come in through the update methods and
 * are written straight to the text and image widgets, while button calls go out as static events,
 * so a listener needs no pointer to this object. An unset widget is skipped, which lets a scene
 * leave parts of the HUD out.
 */
#include "gameplay/game_play_ui_manager.h"

#include "weapon/slider_controller.h"

SL_DEFINE_COMPONENT(GamePlayUIManager, sl::Component) {
    t.field("clipText", &GamePlayUIManager::clipText);
    t.field("killCountText", &GamePlayUIManager::killCountText);
    t.field("zoomFactorText", &GamePlayUIManager::zoomFactorText);
    t.field("healthBar", &GamePlayUIManager::healthBar);
    t.field("healthBarFiller", &GamePlayUIManager::healthBarFiller);
    t.field("bloodImage", &GamePlayUIManager::bloodImage);
    t.field("mirrorImage", &GamePlayUIManager::mirrorImage);
    t.field("_sliderController", &GamePlayUIManager::_sliderController);
    t.method("ButtonDown", &GamePlayUIManager::ButtonDown);
    t.method("ButtonUp", &GamePlayUIManager::ButtonUp);
    t.method("pauseButtonAction", &GamePlayUIManager::pauseButtonAction);
}

void GamePlayUIManager::onStarted() {
    if (sl::GameObject* bar = healthBar.get()) bar->setActive(true);
}

void GamePlayUIManager::ButtonDown(sl::GameObject* obj) {
    // The pressed object travels with the event because all buttons share it; Level1Tutorial, for
    // one, picks out "Fire" by name.
    if (OnButtonDown.hasSubscribers()) OnButtonDown.raise(obj);
}

void GamePlayUIManager::ButtonUp(sl::GameObject* obj) {
    if (OnButtonUp.hasSubscribers()) OnButtonUp.raise(obj);
}

void GamePlayUIManager::pauseButtonAction() {
    if (OnPauseBtnEvent.hasSubscribers()) OnPauseBtnEvent.raise();
}

// Keys are case-sensitive, and an unknown one is ignored. "Ammo" writes the same text as
// updateRemainingBullets, so the later call wins.
void GamePlayUIManager::UpdateText(const std::string& key, const std::string& value) {
    sl::Text* target = key == "Ammo" ? clipText.get()
                       : key == "Kills" ? killCountText.get()
                       : key == "ZoomFactor" ? zoomFactorText.get()
                                             : nullptr;
    if (target) target->text = value;
}

void GamePlayUIManager::updateRemainingBullets(int clipSize, int remainingBullets) {
    // The text order is the reverse of the parameters: a clip size of 10 with 7 left reads "7/10".
    if (sl::Text* t = clipText.get()) t->text = std::to_string(remainingBullets) + "/" + std::to_string(clipSize);
}

void GamePlayUIManager::UpdateHealthFiller(float value) {
    if (sl::Image* fill = healthBarFiller.get()) fill->fillAmount = value;
}
