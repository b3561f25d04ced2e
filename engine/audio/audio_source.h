// A sound emitter on an object: one clip with volume, pitch, loop, 2-D pan or 3-D placement (its
// object's position, heard from the world's listener), played at once, after a delay or at an exact
// time on the world's audio clock, plus one-shots (fire-and-forget plays of any clip through this
// source's settings).
// Depends on: audio_system.h, audio_clips.h (clip fields in documents), engine/core/component.h.
//
// Document fields: "clip" (a clip name or null), "volume", "pitch", "loop", "playOnAwake", "mute",
// "pan", "spatialBlend" (0: 2-D, 1: 3-D), "minDistance", "maxDistance", "rolloff" ("logarithmic"
// or "linear"), "group" ("effects" or "music"). Methods by name: "play", "stop", "pause", "unPause".
//
// Rules:
//   - playOnAwake (on by default) plays the clip every time the source becomes active and enabled.
//   - A disabled source, or one on an inactive object, does nothing: play calls are ignored (one log
//     line per source), and disabling or deactivating it stops everything it plays.
//   - play() restarts the clip from its beginning; playScheduled(t) starts it exactly at audio time t
//     (a time already past starts it at once). Both replace what the source was playing, not its
//     one-shots.
//   - isPlaying() is about the clip played by play/playScheduled: true from the call (before a scheduled
//     start too) until it ends or is stopped, false while paused. One-shots do not count.
//   - pause(), unPause() and stop() act on the clip and on the source's one-shots alike.
//   - Fields written during a frame (volume, pitch, loop, 3-D settings, the object's position) reach
//     everything the source plays, one-shots included, at the end of that frame.
//   - Pitch is clamped to [0, 16]; 0 holds the sound silent.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/audio_clips.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace sl {

class AudioSystem;

class AudioSource : public Component {
    SL_COMPONENT(AudioSource, Component)

public:
    AudioSource();
    AudioSource(const AudioSource& other);  // a copy plays nothing yet and has its own voices
    ~AudioSource() override;

    ClipPtr clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float pan = 0.0f;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    Rolloff rolloff = Rolloff::Logarithmic;
    AudioGroup group = AudioGroup::Effects;

    void play();
    void playAfter(double seconds);
    void playScheduled(double audioTime);
    void pause();
    void unPause();
    void stop();
    void playOneShot(const ClipPtr& oneShotClip, float volumeScale = 1.0f);

    bool isPlaying() const;
    // Seconds into the playing clip; 0 when nothing plays.
    double time() const;
    void setTime(double seconds);
    // The clip's length in seconds at pitch 1; 0 without a clip.
    double clipLength() const;

    // The settings the mixer gets for this source's voices.
    VoiceParams voiceParams() const;
    // Pushes the settings to the mixer when they changed (called each frame by the audio system, which
    // says whether the mixer holds any of this source's voices: with none there is nothing to re-tune,
    // and the first voice after that gets the settings of the frame it begins in).
    void syncVoices(bool hasVoices);
    uint64_t ownerId() const { return ownerId_; }

protected:
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    AudioSystem* audio() const;
    bool canPlay();
    void startClip(double mixerStartTime);

    uint64_t ownerId_;
    VoiceId voice_;
    VoiceParams pushed_;
    bool pushedValid_ = false;  // pushed_ is what this source's live voices were last given
    bool warnedDisabled_ = false;
};

// "logarithmic" / "linear" (or 0 / 1) in documents.
template <>
struct FieldTraits<Rolloff> {
    static void read(const FieldReader& r, Rolloff& v, LoadContext&) {
        if (r.isNumber()) {
            v = r.asInt() == 1 ? Rolloff::Linear : Rolloff::Logarithmic;
            return;
        }
        const std::string name = r.asString();
        if (name == "logarithmic") v = Rolloff::Logarithmic;
        else if (name == "linear") v = Rolloff::Linear;
        else r.fail("expected \"logarithmic\" or \"linear\"");
    }
    static void remap(Rolloff&, const RemapTable&) {}
};

// "effects" / "music" (or 0 / 1) in documents.
template <>
struct FieldTraits<AudioGroup> {
    static void read(const FieldReader& r, AudioGroup& v, LoadContext&) {
        if (r.isNumber()) {
            v = r.asInt() == 1 ? AudioGroup::Music : AudioGroup::Effects;
            return;
        }
        const std::string name = r.asString();
        if (name == "effects") v = AudioGroup::Effects;
        else if (name == "music") v = AudioGroup::Music;
        else r.fail("expected \"effects\" or \"music\"");
    }
    static void remap(AudioGroup&, const RemapTable&) {}
};

}  // namespace sl
