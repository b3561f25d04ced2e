// The settings panel, opened by the header bar: music and effects volumes (through the sound manager,
// which stores "Music" and "Sound"), the graphics quality (stored as the float "Quality"; nothing else
// reads it yet), the privacy policy and a close button.
// Depends on: engine/core, engine/ui/slider.h, game/sound_manager.h, sdk/address_book.h.
#pragma once

#include "engine/core/component.h"

namespace sl {
class Slider;
}

class MySettings : public sl::Component {
    SL_COMPONENT(MySettings, sl::Component)
public:
    sl::Ref<sl::Slider> musicSlider;
    sl::Ref<sl::Slider> soundSlider;
    sl::Ref<sl::Slider> qualitySlider;

    void MusicSliderValueChanged();
    void SoundSliderValueChanged();
    void QualitySliderValueChanged();
    void CrossButtonClicked();
    void Privacy_policy();

protected:
    void onStarted() override;
};
