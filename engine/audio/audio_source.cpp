/*
 * Turns the component's fields into mixer voices and keeps the two in step. A play call passes
 * canPlay, then startClip or playOneShot hands the mixer a clip, a snapshot of the settings and
 * ownerId_; afterwards syncVoices pushes changed settings to the owner's voices. voice_ names the
 * clip's own voice and serves isPlaying, time and setTime, while pause and stop go by owner id and
 * so reach one-shots too.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sl {
namespace {

// The counter is shared by the whole process, so sources in different worlds get different ids;
// relaxed order is enough because only uniqueness matters.
uint64_t nextOwnerId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// A setting added to VoiceParams has to be compared here as well, or syncVoices would miss changes
// to it.
bool sameParams(const VoiceParams& a, const VoiceParams& b) {
    return a.volume == b.volume && a.pitch == b.pitch && a.loop == b.loop && a.group == b.group && a.pan == b.pan &&
           a.spatialBlend == b.spatialBlend && a.position == b.position && a.minDistance == b.minDistance &&
           a.maxDistance == b.maxDistance && a.rolloff == b.rolloff;
}

}  // namespace

SL_DEFINE_COMPONENT(AudioSource, Component) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("pan", &AudioSource::pan)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("rolloff", &AudioSource::rolloff)
        .field("group", &AudioSource::group);
    t.method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("pause", &AudioSource::pause)
        .method("unPause", &AudioSource::unPause);
}

AudioSource::AudioSource() : ownerId_(nextOwnerId()) {}

// Each document field is copied by hand, so a new one must be added to this list. The voice handle
// and push state keep their defaults, and the fresh id stops the copy from controlling the
// original's voices.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute),
      pan(other.pan),
      spatialBlend(other.spatialBlend),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      rolloff(other.rolloff),
      group(other.group),
      ownerId_(nextOwnerId()) {}

AudioSource::~AudioSource() = default;

AudioSystem* AudioSource::audio() const { return world().findSystem<AudioSystem>(); }

VoiceParams AudioSource::voiceParams() const {
    VoiceParams p;
    // Muting only sends volume 0; it neither stops nor pauses the voice.
    p.volume = mute ? 0.0f : volume;
    p.pitch = pitch;
    p.loop = loop;
    p.group = group;
    p.pan = pan;
    p.spatialBlend = spatialBlend;
    // A 2-D source reports a constant position, so moving its object does not count as a changed
    // setting.
    p.position = spatialBlend > 0.0f ? transform().position() : glm::vec3(0.0f);
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    p.rolloff = rolloff;
    return p;
}

void AudioSource::syncVoices(bool hasVoices) {
    if (!hasVoices) {
        // Nothing plays: no settings to work out (a 3-D source's place is not even read).
        pushedValid_ = false;
        return;
    }
    const VoiceParams now = voiceParams();
    // After a frame without voices pushedValid_ is false, so a one-shot begun since then still
    // leads to one push here.
    if (pushedValid_ && sameParams(now, pushed_)) return;
    pushed_ = now;
    pushedValid_ = true;
    if (AudioSystem* system = audio()) system->mixer().setOwnerParams(ownerId_, now);
}

// Enabled, and its object and every parent set active: a source later in a document may be played by
// an earlier object's hooks before its own enabled hook has run.
bool AudioSource::canPlay() {
    bool active = enabled() && Ref<AudioSource>(this);  // a destroyed component's handle reads empty
    // Climbs toward the root and ends at the first inactive or destroyed object.
    for (const Transform* t = &transform(); active && t; t = t->parent())
        active = t->gameObject().activeSelf() && !t->gameObject().isDestroyed();
    // onEnabled clears the flag, so a source disabled again later can warn once more.
    if (!active && !warnedDisabled_) {
        warnedDisabled_ = true;
        Log::warning("audio: the audio source on '" + gameObject().path() +
                     "' is disabled or its object inactive; it plays nothing");
    }
    return active;
}

// A negative start time means at once. The caller must have checked canPlay.
void AudioSource::startClip(double mixerStartTime) {
    if (!clip) return;
    AudioSystem& system = world().system<AudioSystem>();
    // Ends only the previous clip's voice; stopping by owner would cut off the one-shots too.
    system.mixer().stop(voice_);
    VoiceStart start;
    start.clip = clip;
    start.params = voiceParams();
    start.startTime = mixerStartTime;
    start.owner = ownerId_;
    voice_ = system.mixer().play(start);
    pushed_ = start.params;
    pushedValid_ = true;
}

void AudioSource::play() {
    if (canPlay()) startClip(-1.0);
}

void AudioSource::playAfter(double seconds) {
    if (!canPlay()) return;
    AudioSystem& system = world().system<AudioSystem>();
    // A negative or non-finite delay counts as 0. At audio time 12, a delay of 0.5 schedules the
    // start at 12.5.
    playScheduled(system.audioTime() + (std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0));
}

void AudioSource::playScheduled(double audioTime) {
    if (!canPlay()) return;
    const double mixerTime = world().system<AudioSystem>().toMixerTime(audioTime);
    // Clamping at 0 keeps a time before the mixer's start from turning into another negative
    // value: with a base of 10, audio time 8 gives -2 and becomes 0, while 12.5 gives 2.5.
    startClip(std::isfinite(mixerTime) ? std::max(mixerTime, 0.0) : -1.0);
}

void AudioSource::pause() {
    if (AudioSystem* system = audio()) system->mixer().pauseOwner(ownerId_);
}

void AudioSource::unPause() {
    if (AudioSystem* system = audio()) system->mixer().unPauseOwner(ownerId_);
}

void AudioSource::stop() {
    if (AudioSystem* system = audio()) system->mixer().stopOwner(ownerId_);
    // Dropping the handle keeps later time and seek calls off the stopped voice.
    voice_ = {};
}

// The returned voice id is not kept, so voice_ still names the clip. pushed_ is left alone too,
// because older voices of this source may still need the next push.
void AudioSource::playOneShot(const ClipPtr& oneShotClip, float volumeScale) {
    if (!oneShotClip || !canPlay()) return;
    VoiceStart start;
    start.clip = oneShotClip;
    start.params = voiceParams();
    start.owner = ownerId_;
    start.volumeScale = volumeScale;
    start.oneShot = true;
    world().system<AudioSystem>().mixer().play(start);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* system = audio();
    return system && system->mixer().isPlaying(voice_);
}

double AudioSource::time() const {
    const AudioSystem* system = audio();
    return system ? system->mixer().playbackTime(voice_) : 0.0;
}

void AudioSource::setTime(double seconds) {
    if (AudioSystem* system = audio()) system->mixer().seek(voice_, seconds);
}

double AudioSource::clipLength() const { return clip ? clip->lengthSeconds() : 0.0; }

void AudioSource::onEnabled() {
    warnedDisabled_ = false;
    // Joins the list that lateFrame walks; a source outside it would never have its field changes
    // pushed.
    world().system<AudioSystem>().addSource(*this);
    if (playOnAwake) play();
}

void AudioSource::onDisabled() {
    if (AudioSystem* system = audio()) {
        system->mixer().stopOwner(ownerId_);
        // The system holds a raw pointer to this source, so it must be taken out here.
        system->removeSource(*this);
    }
    voice_ = {};
}

void AudioSource::onDestroyed() {
    // Voices live in the mixer under the owner id, so the component's end would not stop them by
    // itself.
    if (AudioSystem* system = audio()) system->mixer().stopOwner(ownerId_);
}

}  // namespace sl
