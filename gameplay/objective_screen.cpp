/*
 * Copies the objective and rewards from _dataModel into the texts each time the screen is enabled,
 * and switches on the level's preview camera. A button press reports the button, switches the
 * camera off and, on level 0, brings up the tutorial. The model must be filled before the screen
 * is enabled, since the texts are written only then.
 */
#include "gameplay/objective_screen.h"

#include "game/session_manager.h"
#include "gameplay/level1_tutorial.h"

SL_DEFINE_COMPONENT(ObjectiveScreen, sl::Component) {
    t.field("objectiveText", &ObjectiveScreen::objectiveText);
    t.field("coinsText", &ObjectiveScreen::coinsText);
    t.field("xpText", &ObjectiveScreen::xpText);
    t.field("Objectivetext_gp", &ObjectiveScreen::Objectivetext_gp);
    t.field("Objective_camera", &ObjectiveScreen::Objective_camera);
    t.field("Tutorial_Canvas", &ObjectiveScreen::Tutorial_Canvas);
    t.field("Tutorial_Obj", &ObjectiveScreen::Tutorial_Obj);
    t.method("buttonClick", &ObjectiveScreen::buttonClick);
}

namespace {
// The level number indexes the list from 0: with 3 cameras, level 2 takes the last one and level 3
// gets null, which both callers treat as no preview.
sl::GameObject* previewCamera(std::vector<sl::ObjectRef>& cameras) {
    int level = SessionManager::currentLevelNumber;
    if (level < 0 || level >= static_cast<int>(cameras.size())) return nullptr;
    return cameras[static_cast<size_t>(level)].get();
}
}  // namespace

void ObjectiveScreen::onEnabled() {
    if (sl::Text* t = objectiveText.get()) t->text = _dataModel.objectiveTxt;
    if (sl::Text* t = Objectivetext_gp.get()) t->text = _dataModel.objectiveTxt;
    if (sl::Text* t = coinsText.get()) t->text = std::to_string(_dataModel.coins);
    if (sl::Text* t = xpText.get()) t->text = std::to_string(_dataModel.rewardXP);
    if (sl::GameObject* camera = previewCamera(Objective_camera)) camera->setActive(true);
}

void ObjectiveScreen::buttonClick(sl::GameObject* btn) {
    if (onOBJbuttonclick.hasSubscribers()) onOBJbuttonclick.raise(btn);
    // Looked up afresh after the event, so currentLevelNumber must still be the one onEnabled used
    // for the same camera to go off.
    if (sl::GameObject* camera = previewCamera(Objective_camera)) camera->setActive(false);
    if (SessionManager::currentLevelNumber == 0) {
        if (sl::GameObject* canvas = Tutorial_Canvas.get()) canvas->setActive(true);
        if (sl::GameObject* holder = Tutorial_Obj.get())
            if (auto* tutorial = holder->getComponent<Level1Tutorial>()) tutorial->setEnabled(true);
    }
}
