#include "frontend/my_settings.h"

#include "engine/core/game_object.h"
#include "engine/core/preferences.h"
#include "engine/ui/slider.h"
#include "game/constants.h"
#include "game/sound_manager.h"
#include "sdk/address_book.h"

SL_DEFINE_COMPONENT(MySettings, sl::Component) {
    t.field("musicSlider", &MySettings::musicSlider);
    t.field("soundSlider", &MySettings::soundSlider);
    t.field("qualitySlider", &MySettings::qualitySlider);
    t.method("MusicSliderValueChanged", &MySettings::MusicSliderValueChanged);
    t.method("SoundSliderValueChanged", &MySettings::SoundSliderValueChanged);
    t.method("QualitySliderValueChanged", &MySettings::QualitySliderValueChanged);
    t.method("CrossButtonClicked", &MySettings::CrossButtonClicked);
    t.method("Privacy_policy", &MySettings::Privacy_policy);
}

void MySettings::onStarted() {
    // Without notifying: showing the stored volumes must not write them back.
    if (SoundManager* sound = SoundManager::Instance.get()) {
        if (sl::Slider* s = musicSlider.get()) s->setValueWithoutNotify(sound->MusicVolume());
        if (sl::Slider* s = soundSlider.get()) s->setValueWithoutNotify(sound->SoundVolume());
    }
    auto& store = sl::Preferences::store();
    if (sl::Slider* s = qualitySlider.get(); s && store.hasKey(Constants::quality))
        s->setValueWithoutNotify(store.getFloat(Constants::quality, s->value()));
}

void MySettings::MusicSliderValueChanged() {
    SoundManager* sound = SoundManager::Instance.get();
    sl::Slider* s = musicSlider.get();
    if (sound && s) sound->MusicVolume(s->value());
}

void MySettings::SoundSliderValueChanged() {
    SoundManager* sound = SoundManager::Instance.get();
    sl::Slider* s = soundSlider.get();
    if (sound && s) sound->SoundVolume(s->value());
}

void MySettings::QualitySliderValueChanged() {
    if (sl::Slider* s = qualitySlider.get()) sl::Preferences::store().setFloat(Constants::quality, s->value());
}

void MySettings::CrossButtonClicked() {
    SoundManager::PlayFX(SoundManager::FX::ButtonClick);
    gameObject().setActive(false);
}

void MySettings::Privacy_policy() {
    SoundManager::PlayFX(SoundManager::FX::ButtonClick);
    sl::AddressBook::openPrivacyPolicy();
}
