/*
 * Passes methods bound by name on to SoundManager's static calls, so a trigger needs no reference
 * to the sound player. Neither component holds state.
 */
#include "game/play_sound.h"

#include "game/sound_manager.h"

SL_DEFINE_COMPONENT(PlaySound, sl::Component) {
    t.method("PlayLevelSound", &PlaySound::PlayLevelSound);
    t.method("PlayStampSound", &PlaySound::PlayStampSound);
}
void PlaySound::PlayLevelSound() { SoundManager::PlayFX(SoundManager::FX::DialogBox); }
void PlaySound::PlayStampSound() { SoundManager::PlayFX(SoundManager::FX::Stamp); }

SL_DEFINE_COMPONENT(ScratchHandler, sl::Component) {
    t.method("PlayScratchSound", &ScratchHandler::PlayScratchSound);
    t.method("StopScratchSound", &ScratchHandler::StopScratchSound);
}
void ScratchHandler::PlayScratchSound() { SoundManager::PlayFX(SoundManager::FX::Scratch); }
// Scratch is one of the two effects that StopFX acts on; the other triggers here only start a
// sound.
void ScratchHandler::StopScratchSound() { SoundManager::StopFX(SoundManager::FX::Scratch); }
