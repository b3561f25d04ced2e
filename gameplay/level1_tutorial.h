// The first level's tutorial, run once per install: zoom with the slider, adjust the aim, then fire.
// Enabled by the objective screen on level 0; the stored flag is written as it starts, so leaving the
// level midway does not repeat it. Its event subscriptions end when it is disabled or destroyed.
// Depends on: engine/core, game/constants.h.
#pragma once

#include "engine/core/component.h"

class Level1Tutorial : public sl::Component {
    SL_COMPONENT(Level1Tutorial, sl::Component)
public:
    sl::ObjectRef tutorialCanvas;
    sl::ObjectRef levelStartPanel;
    sl::ObjectRef ZoomPanel;
    sl::ObjectRef AdjustAimPanel;
    sl::ObjectRef FireButtonPanel;
    sl::ObjectRef Pause_button;

    void LevelStarted();
    void SliderController_onSliderValueChange(float value);
    void GamePlayUIManager_OnButtonDown(sl::GameObject* button);

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    sl::Routine ZoomThenAim();
    void setFireButtonUsable(bool usable);
    void unsubscribeAll();
};
