/*
 * Connects the settings panel's sliders and buttons with the stored values. Starting copies the
 * stored values into the widgets; after that each handler writes its own value back, volumes
 * through SoundManager, controls through PlayerSettings and quality straight to the preferences.
 * The panel keeps no copy of a setting, so a toggle reads the present state and writes its
 * opposite.
 */
#include "frontend/my_settings.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/preferences.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/player_settings.h"
#include "game/constants.h"
#include "game/sound_manager.h"
#include "sdk/address_book.h"

SL_DEFINE_COMPONENT(MySettings, sl::Component) {
    t.field("musicSlider", &MySettings::musicSlider);
    t.field("soundSlider", &MySettings::soundSlider);
    t.field("qualitySlider", &MySettings::qualitySlider);
    t.field("sensitivitySlider", &MySettings::sensitivitySlider);
    t.field("invertLookText", &MySettings::invertLookText);
    t.field("leftHandedText", &MySettings::leftHandedText);
    t.field("vibrationText", &MySettings::vibrationText);
    t.method("SensitivitySliderValueChanged", &MySettings::SensitivitySliderValueChanged);
    t.method("InvertLookClicked", &MySettings::InvertLookClicked);
    t.method("LeftHandedClicked", &MySettings::LeftHandedClicked);
    t.method("VibrationClicked", &MySettings::VibrationClicked);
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
    // Without a stored quality the slider stays where the scene put it.
    if (sl::Slider* s = qualitySlider.get(); s && store.hasKey(Constants::quality))
        s->setValueWithoutNotify(store.getFloat(Constants::quality, s->value()));
    // The slider's position is not the sensitivity itself. This conversion and the one in
    // SensitivitySliderValueChanged must stay inverse to each other, or the panel would show
    // another position than the one the player chose.
    if (sl::Slider* s = sensitivitySlider.get())
        s->setValueWithoutNotify(PlayerSettings::sliderFromSensitivity(PlayerSettings::lookSensitivity()));
    showToggles();
}

// Writes all three labels from the stored settings, for example "INVERT LOOK: ON". A label whose
// reference is empty is skipped.
void MySettings::showToggles() {
    auto show = [](const sl::Ref<sl::Text>& text, const char* name, bool on) {
        if (sl::Text* t = text.get()) t->text = std::string(name) + (on ? ": ON" : ": OFF");
    };
    show(invertLookText, "INVERT LOOK", PlayerSettings::invertLook());
    show(leftHandedText, "LEFT-HANDED", PlayerSettings::leftHanded());
    show(vibrationText, "VIBRATION", PlayerSettings::vibration());
}

void MySettings::SensitivitySliderValueChanged() {
    if (sl::Slider* s = sensitivitySlider.get())
        PlayerSettings::setLookSensitivity(PlayerSettings::sensitivityFromSlider(s->value()));
}

void MySettings::InvertLookClicked() {
    SoundManager::PlayFX(SoundManager::FX::ButtonClick);
    // The setting is written before the labels are redrawn, because showToggles reads it back from
    // PlayerSettings; the other way round the label would show the old state. The two toggles
    // below rely on the same order.
    PlayerSettings::setInvertLook(!PlayerSettings::invertLook());
    showToggles();
}

void MySettings::LeftHandedClicked() {
    SoundManager::PlayFX(SoundManager::FX::ButtonClick);
    PlayerSettings::setLeftHanded(!PlayerSettings::leftHanded());
    showToggles();
}

void MySettings::VibrationClicked() {
    SoundManager::PlayFX(SoundManager::FX::ButtonClick);
    PlayerSettings::setVibration(!PlayerSettings::vibration());
    showToggles();
}

void MySettings::MusicSliderValueChanged() {
    SoundManager* sound = SoundManager::Instance.get();
    sl::Slider* s = musicSlider.get();
    // With an argument MusicVolume sets the volume, without one it reads it, as in onStarted. If
    // there is no sound manager the change is dropped.
    if (sound && s) sound->MusicVolume(s->value());
}

void MySettings::SoundSliderValueChanged() {
    SoundManager* sound = SoundManager::Instance.get();
    sl::Slider* s = soundSlider.get();
    if (sound && s) sound->SoundVolume(s->value());
}

void MySettings::QualitySliderValueChanged() {
    // Written as a float because onStarted reads this key with getFloat; the two must keep the
    // same type.
    if (sl::Slider* s = qualitySlider.get()) sl::Preferences::store().setFloat(Constants::quality, s->value());
}

void MySettings::CrossButtonClicked() {
    SoundManager::PlayFX(SoundManager::FX::ButtonClick);
    // Closing has nothing left to save, since each handler passes its change on when it happens.
    gameObject().setActive(false);
}

void MySettings::Privacy_policy() {
    SoundManager::PlayFX(SoundManager::FX::ButtonClick);
    sl::AddressBook::openPrivacyPolicy();
}
