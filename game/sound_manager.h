// The scene's music and sound effects: one audio source per effect and one per music track, set in the
// scene document, and the two stored volumes. The static calls act on the registered player; with none,
// or with a missing source, they do nothing.
// Depends on: engine/audio/audio_source.h, engine/core/component.h.
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

class SoundManager : public sl::Component {
    SL_COMPONENT(SoundManager, sl::Component)
public:
    enum class Music { MainMenu = 0, GamePlay = 1 };
    enum class MusicState { Play = 0, Pause = 1, UnPause = 2, Stop = 3 };
    enum class FX {
        ButtonClick = 0,
        LevelFail = 1,
        LevelComplete = 2,
        Scratch = 3,
        Alert = 4,
        HeadShot = 5,
        BodyShot = 6,
        GlassBreak = 7,
        DialogBox = 8,
        Fire = 9,
        SlowMo = 10,
        Stamp = 11,
        HumanHit = 12,
    };

    sl::Ref<sl::AudioSource> mainMenu, gamePlay;
    sl::Ref<sl::AudioSource> buttonClick, levelFail, levelComplete, scratch, alert, headShot, bodyShot, glassBreak,
        dialogBox, fire, slowMo, stampSound;
    std::vector<sl::Ref<sl::AudioSource>> humanHitSounds;
    float soundVolume = 0.8f;
    float musicVolume = 0.6f;

    static inline sl::Ref<SoundManager> Instance;

    static void SetMusic(Music music, MusicState state);
    static void PlayFX(FX fx);
    static void StopFX(FX fx);

    float SoundVolume() const { return soundVolume; }
    void SoundVolume(float v);
    float MusicVolume() const { return musicVolume; }
    void MusicVolume(float v);

protected:
    void onEnabled() override;

private:
    sl::AudioSource* effectSource(FX fx);
};
