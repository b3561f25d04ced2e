// A world's audio: its mixer, the audio clock the world reads, the sources and listeners of the world,
// and the seam to a sound device.
// Depends on: mixer.h, headless_audio_backend.h, engine/core (world system, clock). No SDL.
//
// Two ways to run:
//   headless (the default): each frame, at the start, the mixer is advanced by the frame's real time
//     (keeping time only, unless rendering is switched on for a test), so the audio clock is virtual
//     real time, runs on at time scale 0, and the run stays thousands of times faster than real time.
//     A machine without a sound card stays on this path and plays silently.
//   device: the window opens SDL's audio device and calls attachDevice(rate) with the rate it got; from
//     then on SDL's audio thread calls mix(out, frames) (interleaved stereo float) and that drives the
//     clock. The window must stop calling mix() (close or pause the device) before the world goes away.
//
// The world's audio clock (Clock::audioTime, set here at the start of every frame) is the mixer's clock
// plus the audio time the world had when this system was made, so it never jumps back. Times given to
// AudioSource::playScheduled are on that clock.
//
// Each frame (late, after every late update) the system pushes the listener's place and every playing
// source's settings (volume, pitch, 3-D position...) to the mixer, so fields written by game code during
// the frame take effect before the next audio is mixed.
#pragma once

#include <string_view>
#include <vector>

#include "engine/audio/headless_audio_backend.h"
#include "engine/audio/mixer.h"
#include "engine/core/world_system.h"

namespace sl {

class AudioListener;
class AudioSource;

class AudioSystem : public WorldSystem {
public:
    static constexpr int kHeadlessRate = 44100;

    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    Mixer& mixer() { return mixer_; }
    const Mixer& mixer() const { return mixer_; }

    // --- the device seam (the window) ----------------------------------------------------------------
    void attachDevice(int deviceRate);
    void detachDevice();  // back to headless time keeping
    bool deviceAttached() const { return deviceAttached_; }
    int deviceRate() const { return mixer_.deviceRate(); }
    // Called from the device's audio thread: `frames` frames of interleaved stereo float.
    void mix(float* out, int frames) { mixer_.mix(out, frames); }

    // --- the clock ---------------------------------------------------------------------------------
    // Seconds on the world's audio clock, up to the last sample mixed.
    double audioTime() const;
    // A world audio time as mixer time.
    double toMixerTime(double audioTime) const { return audioTime - base_; }

    // --- everything at once --------------------------------------------------------------------------
    void pauseAll() { mixer_.pauseAll(); }
    void resumeAll() { mixer_.resumeAll(); }
    bool allPaused() const { return mixer_.allPaused(); }
    void setMasterVolume(float volume) { mixer_.setMasterVolume(volume); }
    float masterVolume() const { return mixer_.masterVolume(); }
    void setGroupVolume(AudioGroup group, float volume) { mixer_.setGroupVolume(group, volume); }
    float groupVolume(AudioGroup group) const { return mixer_.groupVolume(group); }

    // --- what played (tests, the headless report) ------------------------------------------------------
    // Every voice that began, in order, with start times on the world's audio clock.
    const std::vector<PlayRecord>& played() const { return played_; }
    void clearPlayed() { played_.clear(); }
    // On by default. Off (the window, which never reads the list): nothing is added to played() any more,
    // so a long session's list neither grows nor allocates as sounds begin.
    void setRecordingPlayed(bool record) { mixer_.setRecordingStarts(record); }
    bool recordingPlayed() const { return mixer_.recordingStarts(); }
    int playCount(std::string_view clip) const;
    // Headless only: mix into a scratch buffer instead of only keeping time (to measure levels).
    void setHeadlessRendering(bool render) { headless_.setRendering(render); }
    HeadlessAudioBackend& headless() { return headless_; }

    // --- registration by the components --------------------------------------------------------------
    void addSource(AudioSource& source);
    void removeSource(AudioSource& source);
    void addListener(AudioListener& listener);
    void removeListener(AudioListener& listener);
    // The listener that hears (the one enabled last), or nullptr.
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

    void beginFrame(World& world) override;
    void lateFrame(World& world) override;

private:
    void collectPlayed();

    World& world_;
    Mixer mixer_;
    HeadlessAudioBackend headless_;
    bool deviceAttached_ = false;
    double base_ = 0.0;
    std::vector<PlayRecord> played_;
    std::vector<PlayRecord> drained_;
    std::vector<AudioSource*> sources_;      // enabled sources (each removes itself when disabled)
    std::vector<AudioListener*> listeners_;  // enabled listeners, oldest first
    std::vector<uint64_t> voicedOwners_;     // the frame's owners with voices (kept: no allocation a frame)
};

}  // namespace sl
