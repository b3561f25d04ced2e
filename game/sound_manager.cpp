/*
 * Plays music and effects through audio sources referenced by one registered component. The static
 * calls look up that instance, pick a source, set its volume from the stored setting and then act
 * on it. Enabling the component loads both volumes from the preference store, and each volume
 * setter writes its value back and saves at once.
 */
#include "game/sound_manager.h"

#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "game/constants.h"

using sl::AudioSource;

SL_DEFINE_COMPONENT(SoundManager, sl::Component) {
    t.field("mainMenu", &SoundManager::mainMenu);
    t.field("gamePlay", &SoundManager::gamePlay);
    t.field("buttonClick", &SoundManager::buttonClick);
    t.field("levelFail", &SoundManager::levelFail);
    t.field("levelComplete", &SoundManager::levelComplete);
    t.field("scratch", &SoundManager::scratch);
    t.field("alert", &SoundManager::alert);
    t.field("headShot", &SoundManager::headShot);
    t.field("bodyShot", &SoundManager::bodyShot);
    t.field("glassBreak", &SoundManager::glassBreak);
    t.field("dialogBox", &SoundManager::dialogBox);
    t.field("fire", &SoundManager::fire);
    t.field("slowMo", &SoundManager::slowMo);
    t.field("stampSound", &SoundManager::stampSound);
    t.field("humanHitSounds", &SoundManager::humanHitSounds);
    t.field("soundVolume", &SoundManager::soundVolume);
    t.field("musicVolume", &SoundManager::musicVolume);
}

void SoundManager::onEnabled() {
    // The first player enabled stays registered; a later one does not displace it while the
    // reference holds.
    if (!Instance) Instance = this;
    // The stored volumes, or these defaults when none are stored, replace whatever the fields held
    // before. Music therefore starts at 0.4 on an empty store, not at the field's initial 0.6.
    SoundVolume(sl::Preferences::store().getFloat(Constants::sound, 0.8f));
    MusicVolume(sl::Preferences::store().getFloat(Constants::music, 0.4f));
}

// Leaves the effect sources alone: PlayFX applies the new volume the next time an effect starts.
void SoundManager::SoundVolume(float v) {
    soundVolume = v;
    sl::Preferences::store().setFloat(Constants::sound, v);
    sl::Preferences::store().saveIfChanged();
}

void SoundManager::MusicVolume(float v) {
    sl::Preferences::store().setFloat(Constants::music, v);
    sl::Preferences::store().saveIfChanged();
    musicVolume = v;
    // Music may already be playing, so both tracks take the new volume now and not at the next
    // SetMusic.
    if (AudioSource* s = mainMenu.get()) s->volume = v;
    if (AudioSource* s = gamePlay.get()) s->volume = v;
}

void SoundManager::SetMusic(Music music, MusicState state) {
    SoundManager* self = Instance.get();
    if (!self) return;
    AudioSource* source = music == Music::GamePlay ? self->gamePlay.get()
                          : music == Music::MainMenu ? self->mainMenu.get()
                                                     : nullptr;
    if (!source) return;
    // Set on every call, so a track resumes at the current volume whatever its source was left at.
    source->volume = self->musicVolume;
    switch (state) {
        case MusicState::Play: source->play(); break;
        case MusicState::Pause: source->pause(); break;
        case MusicState::UnPause: source->unPause(); break;
        case MusicState::Stop: source->stop(); break;
    }
}

// Maps an effect to its source; the result is null when that reference is empty, and PlayFX then
// plays nothing.
AudioSource* SoundManager::effectSource(FX fx) {
    switch (fx) {
        case FX::ButtonClick: return buttonClick.get();
        case FX::LevelFail: return levelFail.get();
        case FX::LevelComplete: return levelComplete.get();
        case FX::Scratch: return scratch.get();
        case FX::Alert: return alert.get();
        case FX::HeadShot: return headShot.get();
        case FX::BodyShot: return bodyShot.get();
        case FX::GlassBreak: return glassBreak.get();
        case FX::DialogBox: return dialogBox.get();
        case FX::Fire: return fire.get();
        case FX::SlowMo: return slowMo.get();
        case FX::Stamp: return stampSound.get();
        case FX::HumanHit: {
            // Must come before the draw, as an empty list has no valid index.
            if (humanHitSounds.empty()) return nullptr;
            // Each hit picks a sound at random. The index relies on range leaving out its upper
            // bound: with three sounds it must be 0, 1 or 2.
            int i = world().random().range(0, static_cast<int>(humanHitSounds.size()));
            return humanHitSounds[static_cast<size_t>(i)].get();
        }
    }
    // Reached only by a value outside the enum, since every case above returns.
    return nullptr;
}

void SoundManager::PlayFX(FX fx) {
    SoundManager* self = Instance.get();
    if (!self) return;
    AudioSource* source = self->effectSource(fx);
    if (!source) return;
    source->volume = self->soundVolume;
    source->play();
}

void SoundManager::StopFX(FX fx) {
    SoundManager* self = Instance.get();
    if (!self) return;
    // Only Scratch and Alert can be stopped; a request for another effect is ignored. Looking the
    // source up through effectSource would draw a fresh random one for HumanHit.
    AudioSource* source = fx == FX::Scratch ? self->scratch.get() : fx == FX::Alert ? self->alert.get() : nullptr;
    if (source) source->stop();
}
