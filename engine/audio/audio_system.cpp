/*
 * Runs one world's audio in a frame cycle. beginFrame advances the mixer when no device drives it,
 * publishes the audio time and gathers the records of begun voices; lateFrame then passes on the
 * listener's place and the sources' changed settings. Sources and listeners are held as raw
 * pointers, so each must be removed before it goes away.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sl {

// base_ shifts mixer time to world time: with a base of 10, a mixer clock of 2.5 reads as 12.5.
AudioSystem::AudioSystem(World& world)
    : world_(world), mixer_(kHeadlessRate), headless_(mixer_), base_(world.clock().audioTime()) {
    played_.reserve(64);
    drained_.reserve(16);
    voicedOwners_.reserve(Mixer::kMaxVoices);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::attachDevice(int deviceRate) {
    mixer_.setDeviceRate(deviceRate);
    deviceAttached_ = true;
    Log::info("audio: device attached at " + std::to_string(mixer_.deviceRate()) + " Hz");
}

void AudioSystem::detachDevice() {
    deviceAttached_ = false;
    mixer_.setDeviceRate(kHeadlessRate);
}

double AudioSystem::audioTime() const { return base_ + mixer_.clockSeconds(); }

int AudioSystem::playCount(std::string_view clip) const {
    return int(std::count_if(played_.begin(), played_.end(), [&](const PlayRecord& r) { return r.clip == clip; }));
}

void AudioSystem::addSource(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioSystem::removeSource(AudioSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

void AudioSystem::addListener(AudioListener& listener) {
    // Removing first avoids a duplicate and moves a listener already listed to the back, where
    // listener() looks.
    removeListener(listener);
    listeners_.push_back(&listener);
}

void AudioSystem::removeListener(AudioListener& listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

void AudioSystem::beginFrame(World& world) {
    // The mixer must advance before its time is published, or the world would read the previous
    // frame's time.
    if (!deviceAttached_) headless_.advance(world.clock().unscaledDeltaTime());
    world.clock().setAudioTime(audioTime());
    collectPlayed();
}

void AudioSystem::lateFrame(World&) {
    if (const AudioListener* heard = listener()) {
        mixer_.setListener(heard->transform().position(), heard->transform().right());
    } else {
        mixer_.setListener(glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    }
    // Most sources are silent most of the time (footsteps, shots, alarms between plays): only those with
    // voices in the mixer work out their settings.
    mixer_.ownersWithVoices(voicedOwners_);
    // The binary search needs voicedOwners_ in ascending order of id.
    for (AudioSource* source : sources_)
        source->syncVoices(std::binary_search(voicedOwners_.begin(), voicedOwners_.end(), source->ownerId()));
}

void AudioSystem::collectPlayed() {
    // The headless backend keeps its own list; with a device the mixer's records are read directly.
    drained_.clear();
    headless_.takePlayed(drained_);
    mixer_.drainStarted(drained_);
    for (PlayRecord& record : drained_) {
        // Records arrive in mixer time and are shifted before played() can show them.
        record.startTime += base_;
        played_.push_back(std::move(record));
    }
}

}  // namespace sl
