// The settings panel, opened by the header bar: music and effects volumes (through the sound manager,
// which stores "Music" and "Sound"), the graphics quality (stored as the float "Quality"; nothing else
// reads it yet), the player's controls (look sensitivity on a slider, invert vertical look, left-handed
// HUD and vibration as on/off buttons whose labels show the state; stored through PlayerSettings), the
// privacy policy and a close button.
// Depends on: engine/core, engine/ui/slider.h, engine/ui/text.h, game/sound_manager.h,
// game/player_settings.h, sdk/address_book.h.
#pragma once

#include "engine/core/component.h"

namespace sl {
class Slider;
class Text;
}

class MySettings : public sl::Component {
    SL_COMPONENT(MySettings, sl::Component)
public:
    sl::Ref<sl::Slider> musicSlider;
    sl::Ref<sl::Slider> soundSlider;
    sl::Ref<sl::Slider> qualitySlider;
    sl::Ref<sl::Slider> sensitivitySlider;
    sl::Ref<sl::Text> invertLookText;
    sl::Ref<sl::Text> leftHandedText;
    sl::Ref<sl::Text> vibrationText;

    void MusicSliderValueChanged();
    void SoundSliderValueChanged();
    void QualitySliderValueChanged();
    void SensitivitySliderValueChanged();
    void InvertLookClicked();
    void LeftHandedClicked();
    void VibrationClicked();
    void CrossButtonClicked();
    void Privacy_policy();

protected:
    void onStarted() override;

private:
    void showToggles();
};
