// The software mixer: a fixed table of voices rendered into interleaved stereo float at the device rate.
// Depends on: audio_clip.h, spatial_gain.h, glm (vectors).
//
// Voices. A voice plays one clip with a volume, a pitch (by resampling with linear interpolation, so
// pitch 2 plays an octave up in half the time), loop, a 2-D pan and a 3-D position blended by
// `spatialBlend`, and belongs to a group (music or effects) whose volume, and the master volume, scale
// it. A voice may carry an owner (an audio source's id) so the source can stop, pause and re-tune all of
// its voices at once, one-shots included. Pitch is clamped to [0, 16]: a pitch of 0 freezes the voice
// (silent, keeping its place); playing backwards is not supported.
//
// The audio clock counts output samples since the mixer was made; `clockSeconds()` is that count over
// the device rate. It advances only in mix() and advance(), so it is real time when a device drives
// it and virtual time when the headless backend does, and it never stops for the game's time scale or
// for pauseAll(). A voice started with a start time is sample-accurate: its first clip sample lands on
// output sample round(startTime * deviceRate); a start time already past starts at the next sample
// rendered. Pausing (one voice or all) holds a voice where it is, scheduled ones included; a scheduled
// voice whose start passed while it was held starts as soon as it is released.
//
// Threads. One mutex guards all voice state: the main thread takes it briefly for each command, the
// audio thread (SDL's callback, in the window) for each mix() call. In a headless run everything is on
// the main thread and the lock is never contended. mix() and advance() never allocate: voices live in a
// fixed table, the start records in a fixed ring, and a clip's memory is only ever released by the main
// thread (when it reuses the finished voice's slot), so the audio thread never frees anything.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/spatial_gain.h"

namespace sl {

enum class AudioGroup : uint8_t { Effects, Music };
constexpr int kAudioGroupCount = 2;

// A voice's public name: a slot and the generation of the voice in it, so a handle to a voice that has
// ended and whose slot was reused reads as "no voice" instead of reaching the new one.
struct VoiceId {
    uint32_t slot = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return slot != UINT32_MAX; }
    friend bool operator==(const VoiceId&, const VoiceId&) = default;
};

// Everything about a voice that may change while it plays.
struct VoiceParams {
    float volume = 1.0f;        // 0..1
    float pitch = 1.0f;         // 0..16
    bool loop = false;
    AudioGroup group = AudioGroup::Effects;
    float pan = 0.0f;           // -1 left .. 1 right, the 2-D part
    float spatialBlend = 0.0f;  // 0: 2-D (pan only), 1: 3-D (position, distance, direction)
    glm::vec3 position{0.0f};
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    Rolloff rolloff = Rolloff::Logarithmic;
};

struct VoiceStart {
    ClipPtr clip;
    VoiceParams params;
    double startTime = -1.0;  // on the audio clock, in seconds; negative: at once
    uint64_t owner = 0;       // 0: nobody's
    float volumeScale = 1.0f; // a one-shot's own scale on top of the params' volume, 0..4
    bool oneShot = false;     // never loops, whatever params it is given later
};

// A voice that began to play: its clip, the audio-clock sample (and time) of its first output sample,
// and the volume (the voice's own, before group and master) and pitch it started with.
struct PlayRecord {
    std::string clip;
    int64_t startSample = 0;
    double startTime = 0.0;
    float volume = 0.0f;
    float pitch = 0.0f;
    AudioGroup group = AudioGroup::Effects;
    bool loop = false;
    uint64_t owner = 0;
};

class Mixer {
public:
    static constexpr int kMaxVoices = 128;
    static constexpr int kRecordRingSize = 256;

    explicit Mixer(int deviceRate = 44100);

    // The device may open at another rate than asked; the clock keeps its time in seconds across a
    // change and scheduled starts keep their times.
    void setDeviceRate(int rate);
    int deviceRate() const;

    // Starts a voice; an empty id when the clip is missing or every voice is busy.
    VoiceId play(const VoiceStart& start);
    void stop(VoiceId id);
    void pause(VoiceId id);
    void unPause(VoiceId id);
    void setParams(VoiceId id, const VoiceParams& params);
    void seek(VoiceId id, double clipSeconds);
    // True from play() (a scheduled voice too, before its start) until it ends or is stopped; false
    // while paused. pauseAll() leaves it true: the voice is still playing, only held.
    bool isPlaying(VoiceId id) const;
    // True while the voice exists, paused or not.
    bool exists(VoiceId id) const;
    // Seconds into the clip (0 before a scheduled start); 0 for no voice.
    double playbackTime(VoiceId id) const;

    // The same for every voice of one owner (an audio source and its one-shots).
    void stopOwner(uint64_t owner);
    void pauseOwner(uint64_t owner);
    void unPauseOwner(uint64_t owner);
    void setOwnerParams(uint64_t owner, const VoiceParams& params);
    bool ownerHasVoices(uint64_t owner) const;
    // Every owner with a voice (paused, held or not yet started ones too), sorted, each once: one look
    // at the table for a frame's worth of sources. `into` is replaced.
    void ownersWithVoices(std::vector<uint64_t>& into) const;

    // Holds every voice (the clock runs on) and releases them again.
    void pauseAll();
    void resumeAll();
    bool allPaused() const;

    void setMasterVolume(float volume);
    float masterVolume() const;
    void setGroupVolume(AudioGroup group, float volume);
    float groupVolume(AudioGroup group) const;

    // The listener's place and its right-hand direction (unit length), for 3-D gain and pan.
    void setListener(const glm::vec3& position, const glm::vec3& right);

    // Renders `frames` frames of interleaved stereo into `out` (2 * frames floats, overwritten,
    // clamped to [-1, 1]) and advances the clock by `frames`.
    void mix(float* out, int frames);
    // Advances the clock and every voice by `frames` as mix() would, without computing samples.
    void advance(int frames);

    int64_t clockSamples() const;
    double clockSeconds() const;

    // Moves the records of voices that began since the last call to the end of `into`.
    void drainStarted(std::vector<PlayRecord>& into);
    // Whether voices that begin leave a start record (on by default; tests and reports read them). A
    // window that never reads them turns them off: a record names its clip, and a name can take memory.
    void setRecordingStarts(bool record);
    bool recordingStarts() const;
    // Start records lost because more than kRecordRingSize voices began between two drains.
    int64_t droppedRecords() const;
    // play() calls refused because all kMaxVoices voices were busy.
    int64_t refusedVoices() const;
    int activeVoiceCount() const;

private:
    enum class State : uint8_t { Free, Active, Finished };

    struct Voice {
        ClipPtr clip;  // released only on the main thread, when the slot is reused
        VoiceParams params;
        uint32_t generation = 0;
        State state = State::Free;
        bool paused = false;
        bool started = false;
        bool hasGain = false;  // lastGain holds the gain of the previous block
        bool oneShot = false;
        uint64_t owner = 0;
        float volumeScale = 1.0f;
        int64_t startSample = 0;
        double position = 0.0;  // in clip frames
        StereoGain lastGain;
    };

    struct StartRecord {
        const AudioClip* clip = nullptr;
        int64_t startSample = 0;
        int rate = 1;
        float volume = 0.0f;
        float pitch = 0.0f;
        AudioGroup group = AudioGroup::Effects;
        bool loop = false;
        uint64_t owner = 0;
    };

    static void applyParams(Voice& voice, const VoiceParams& params);
    // The slots below activeEnd_, the only ones that may hold an active voice.
    std::span<Voice> activeSlots() { return {voices_.data(), size_t(activeEnd_)}; }
    std::span<const Voice> activeSlots() const { return {voices_.data(), size_t(activeEnd_)}; }
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    void process(float* out, int frames);
    void renderVoice(Voice& voice, float* out, int frames, int offset);
    void skipVoice(Voice& voice, int frames, int offset);
    StereoGain targetGain(const Voice& voice) const;
    double stepOf(const Voice& voice) const;
    void recordStart(const Voice& voice, int64_t sample);
    void moveRecordsLocked(std::vector<PlayRecord>& into);

    mutable std::mutex mutex_;
    std::array<Voice, kMaxVoices> voices_;
    std::array<StartRecord, kRecordRingSize> ring_;
    int ringHead_ = 0;
    int ringCount_ = 0;
    std::vector<PlayRecord> heldRecords_;  // drained early, before a slot's clip was released
    int64_t droppedRecords_ = 0;
    bool recording_ = true;
    int64_t refusedVoices_ = 0;
    int rate_;
    int64_t clock_ = 0;
    // No voice at this slot or past it is active: the blocks walk only the slots below it.
    int activeEnd_ = 0;
    bool allPaused_ = false;
    float master_ = 1.0f;
    std::array<float, kAudioGroupCount> groupVolume_{1.0f, 1.0f};
    glm::vec3 listenerPosition_{0.0f};
    glm::vec3 listenerRight_{1.0f, 0.0f, 0.0f};
};

}  // namespace sl
