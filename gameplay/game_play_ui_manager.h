// The HUD: ammunition, kills, zoom factor, health, the blood and cracked-glass overlays, and the fire and
// pause buttons. Its buttons report through static events that the gameplay manager handles.
// Depends on: engine/ui (text, image), engine/core.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class SliderController;

class GamePlayUIManager : public sl::Component {
    SL_COMPONENT(GamePlayUIManager, sl::Component)
public:
    sl::Ref<sl::Text> clipText;
    sl::Ref<sl::Text> killCountText;
    sl::Ref<sl::Text> zoomFactorText;
    sl::ObjectRef healthBar;
    sl::Ref<sl::Image> healthBarFiller;
    sl::ObjectRef bloodImage;
    sl::ObjectRef mirrorImage;
    sl::Ref<SliderController> _sliderController;

    static inline sl::Event<sl::GameObject*> OnButtonDown;
    static inline sl::Event<sl::GameObject*> OnButtonUp;
    static inline sl::Event<> OnPauseBtnEvent;

    void ButtonDown(sl::GameObject* obj);
    void ButtonUp(sl::GameObject* obj);
    void pauseButtonAction();
    void UpdateText(const std::string& key, const std::string& value);
    void updateRemainingBullets(int clipSize, int remainingBullets);
    void UpdateHealthFiller(float value);

protected:
    void onStarted() override;
};
