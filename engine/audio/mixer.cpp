/*
 * Renders voices by adding each one into a shared stereo block, and keeps the sample clock that
 * decides when scheduled voices begin. Commands find a voice by its id and change its state under
 * the mutex; mix() and advance() then walk the active slots through process(), which renders or
 * skips each due voice and moves the clock on. Ending a voice only marks its slot Finished, and
 * the slot holds its clip until play() takes it again. Starts go into a ring that refers to clips
 * by raw pointer, so play() empties the ring before it lets a clip go.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

namespace sl {
namespace {

float clampFinite(float value, float low, float high, float fallback) {
    // Comes before the clamp because std::clamp would hand NaN straight back. Infinities take the
    // fallback too, not the nearer bound: an infinite pan becomes 0, not 1.
    if (!std::isfinite(value)) return fallback;
    return std::clamp(value, low, high);
}

VoiceParams sanitized(VoiceParams p) {
    p.volume = clampFinite(p.volume, 0.0f, 1.0f, 1.0f);
    p.pitch = clampFinite(p.pitch, 0.0f, 16.0f, 1.0f);
    p.pan = clampFinite(p.pan, -1.0f, 1.0f, 0.0f);
    p.spatialBlend = clampFinite(p.spatialBlend, 0.0f, 1.0f, 0.0f);
    p.minDistance = clampFinite(p.minDistance, 1e-4f, 1e9f, 1.0f);
    // Raised to the minimum where needed, so the range is never inverted: a minimum of 10 with a
    // maximum of 5 gives 10 and 10.
    p.maxDistance = std::max(clampFinite(p.maxDistance, 1e-4f, 1e9f, 500.0f), p.minDistance);
    if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) || !std::isfinite(p.position.z))
        p.position = glm::vec3(0.0f);
    return p;
}

}  // namespace

Mixer::Mixer(int deviceRate) : rate_(std::max(deviceRate, 1)) { heldRecords_.reserve(16); }

void Mixer::setDeviceRate(int rate) {
    std::lock_guard lock(mutex_);
    rate = std::max(rate, 1);
    if (rate == rate_) return;
    // Clock and pending starts are sample counts, so both scale by the same ratio: going from
    // 44100 to 48000, a clock of 44100 becomes 48000, still one second. Started voices need no
    // change, as their start sample is not read again.
    const double ratio = double(rate) / rate_;
    clock_ = std::llround(double(clock_) * ratio);
    for (Voice& voice : voices_) {
        if (voice.state == State::Active && !voice.started)
            voice.startSample = std::llround(double(voice.startSample) * ratio);
    }
    rate_ = rate;
}

int Mixer::deviceRate() const {
    std::lock_guard lock(mutex_);
    return rate_;
}

Mixer::Voice* Mixer::find(VoiceId id) {
    // A default id has slot UINT32_MAX and stops here, before it could index the table. Callers
    // hold the mutex.
    if (id.slot >= uint32_t(kMaxVoices)) return nullptr;
    Voice& voice = voices_[id.slot];
    return voice.generation == id.generation && voice.state == State::Active ? &voice : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const { return const_cast<Mixer*>(this)->find(id); }

void Mixer::applyParams(Voice& voice, const VoiceParams& params) {
    voice.params = params;
    if (voice.oneShot) voice.params.loop = false;
}

VoiceId Mixer::play(const VoiceStart& start) {
    // An empty clip must not reach the table: seek() and the loop wrap both rely on a length of at
    // least one frame.
    if (!start.clip || start.clip->frameCount() == 0) return {};
    std::lock_guard lock(mutex_);
    int slot = -1;
    // The first never-used slot wins; the first finished one is remembered in case there is none.
    // Slots do not return to Free, so once all have been used every new voice replaces a finished
    // one.
    for (int i = 0; i < kMaxVoices; ++i) {
        if (voices_[size_t(i)].state == State::Free) { slot = i; break; }
        if (slot < 0 && voices_[size_t(i)].state == State::Finished) slot = i;
    }
    if (slot < 0) {
        ++refusedVoices_;
        return {};
    }
    Voice& voice = voices_[size_t(slot)];
    // Start records may still point at the clip this slot is about to let go of.
    if (voice.clip && ringCount_ > 0) moveRecordsLocked(heldRecords_);
    voice.clip = start.clip;
    // Set before applyParams(), which reads it to switch looping off.
    voice.oneShot = start.oneShot;
    applyParams(voice, sanitized(start.params));
    // Ids handed out for the slot's earlier voice stop matching from here on.
    voice.generation += 1;
    voice.state = State::Active;
    // The block walk and the owner commands look only below this bound, so it must cover the new
    // slot at once.
    activeEnd_ = std::max(activeEnd_, slot + 1);
    voice.paused = false;
    voice.started = false;
    // Makes the first rendered block start at its own gain instead of gliding from that of the
    // slot's previous voice.
    voice.hasGain = false;
    voice.owner = start.owner;
    voice.volumeScale = clampFinite(start.volumeScale, 0.0f, 4.0f, 1.0f);
    voice.position = 0.0;
    // At 44100 Hz a start time of 0.5 becomes sample 22050; if the clock already stands at 30000,
    // the voice starts at 30000.
    voice.startSample = start.startTime < 0.0 || !std::isfinite(start.startTime)
                            ? clock_
                            : std::max<int64_t>(clock_, std::llround(start.startTime * rate_));
    return {uint32_t(slot), voice.generation};
}

void Mixer::stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    // Only marks the voice. Its clip stays referenced, because start records in the ring may still
    // point at it.
    if (Voice* voice = find(id)) voice->state = State::Finished;
}

void Mixer::pause(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* voice = find(id)) voice->paused = true;
}

void Mixer::unPause(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* voice = find(id)) voice->paused = false;
}

void Mixer::setParams(VoiceId id, const VoiceParams& params) {
    std::lock_guard lock(mutex_);
    if (Voice* voice = find(id)) applyParams(*voice, sanitized(params));
}

void Mixer::seek(VoiceId id, double clipSeconds) {
    std::lock_guard lock(mutex_);
    Voice* voice = find(id);
    if (!voice || !std::isfinite(clipSeconds)) return;
    const double frames = double(voice->clip->frameCount());
    // Kept just below the frame count, because renderVoice() reads the sample at this position
    // before it checks for the end. Seeking to 9 s in a 2 s clip lands on the last frame.
    voice->position = std::clamp(clipSeconds * voice->clip->sampleRate(), 0.0, std::nextafter(frames, 0.0));
}

bool Mixer::isPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* voice = find(id);
    return voice && !voice->paused;
}

bool Mixer::exists(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return find(id) != nullptr;
}

double Mixer::playbackTime(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* voice = find(id);
    // Position counts clip frames, so it is divided by the clip's own rate; the device rate and
    // pitch play no part.
    return voice ? voice->position / voice->clip->sampleRate() : 0.0;
}

void Mixer::stopOwner(uint64_t owner) {
    std::lock_guard lock(mutex_);
    for (Voice& voice : activeSlots())
        if (voice.state == State::Active && voice.owner == owner) voice.state = State::Finished;
}

void Mixer::pauseOwner(uint64_t owner) {
    std::lock_guard lock(mutex_);
    for (Voice& voice : activeSlots())
        if (voice.state == State::Active && voice.owner == owner) voice.paused = true;
}

void Mixer::unPauseOwner(uint64_t owner) {
    std::lock_guard lock(mutex_);
    for (Voice& voice : activeSlots())
        if (voice.state == State::Active && voice.owner == owner) voice.paused = false;
}

void Mixer::setOwnerParams(uint64_t owner, const VoiceParams& params) {
    const VoiceParams clean = sanitized(params);
    std::lock_guard lock(mutex_);
    for (Voice& voice : activeSlots())
        if (voice.state == State::Active && voice.owner == owner) applyParams(voice, clean);
}

bool Mixer::ownerHasVoices(uint64_t owner) const {
    std::lock_guard lock(mutex_);
    for (const Voice& voice : activeSlots())
        if (voice.state == State::Active && voice.owner == owner) return true;
    return false;
}

void Mixer::ownersWithVoices(std::vector<uint64_t>& into) const {
    into.clear();
    {
        std::lock_guard lock(mutex_);
        for (const Voice& voice : activeSlots())
            if (voice.state == State::Active && voice.owner != 0) into.push_back(voice.owner);
    }
    // Sorted after the lock is released, so the audio thread does not wait for it. Sorting also
    // puts duplicates side by side for unique(): 7, 3, 7 becomes 3, 7.
    std::sort(into.begin(), into.end());
    into.erase(std::unique(into.begin(), into.end()), into.end());
}

void Mixer::pauseAll() {
    std::lock_guard lock(mutex_);
    // Separate from each voice's own paused flag, so resumeAll() leaves individually paused voices
    // paused.
    allPaused_ = true;
}

void Mixer::resumeAll() {
    std::lock_guard lock(mutex_);
    allPaused_ = false;
}

bool Mixer::allPaused() const {
    std::lock_guard lock(mutex_);
    return allPaused_;
}

void Mixer::setMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = clampFinite(volume, 0.0f, 1.0f, 1.0f);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void Mixer::setGroupVolume(AudioGroup group, float volume) {
    std::lock_guard lock(mutex_);
    groupVolume_[size_t(group)] = clampFinite(volume, 0.0f, 1.0f, 1.0f);
}

float Mixer::groupVolume(AudioGroup group) const {
    std::lock_guard lock(mutex_);
    return groupVolume_[size_t(group)];
}

void Mixer::setListener(const glm::vec3& position, const glm::vec3& right) {
    std::lock_guard lock(mutex_);
    listenerPosition_ = position;
    const float length = glm::length(right);
    // A zero or non-finite direction cannot be normalised and would spread NaN into every 3-D pan,
    // so +x stands in.
    listenerRight_ = length > 1e-6f && std::isfinite(length) ? right / length : glm::vec3(1.0f, 0.0f, 0.0f);
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    // Voices add to the buffer, so it has to start silent.
    std::memset(out, 0, sizeof(float) * size_t(frames) * 2);
    std::lock_guard lock(mutex_);
    process(out, frames);
    // Clamped only after all voices are summed: two samples of 0.75 make 1.5 and come out as 1.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::advance(int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    process(nullptr, frames);
}

// One block for every voice; `out` null keeps time only. Called with the lock held.
void Mixer::process(float* out, int frames) {
    if (!allPaused_) {
        // The bound is rebuilt on each walk, so it shrinks as voices end: with slots 0 and 5
        // active, it drops from 6 to 1 when slot 5 finishes. Paused and waiting voices still
        // count.
        int stillActiveEnd = 0;
        for (int slot = 0; slot < activeEnd_; ++slot) {
            Voice& voice = voices_[size_t(slot)];
            if (voice.state != State::Active) continue;
            if (!voice.paused) {
                int offset = 0;
                bool due = true;
                if (!voice.started) {
                    // With the clock at 1000 and 512 frames, a start at 1200 gives offset 200,
                    // while one at 1512 waits for the next block. A negative wait, left by a
                    // pause, starts at offset 0.
                    const int64_t wait = voice.startSample - clock_;
                    due = wait < frames;
                    if (due) {
                        offset = wait > 0 ? int(wait) : 0;
                        voice.started = true;
                        // Recorded before rendering, so a clip short enough to end within this
                        // block still leaves its record.
                        recordStart(voice, clock_ + offset);
                    }
                }
                if (due) {
                    if (out) {
                        renderVoice(voice, out, frames, offset);
                    } else {
                        skipVoice(voice, frames, offset);
                    }
                }
            }
            // Tested after rendering, which may just have finished the voice.
            if (voice.state == State::Active) stillActiveEnd = slot + 1;
        }
        activeEnd_ = stillActiveEnd;
    }
    // Moves last, since the waits above are measured from the block's first sample.
    clock_ += frames;
}

double Mixer::stepOf(const Voice& voice) const {
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz device steps by 0.5.
    return double(voice.params.pitch) * voice.clip->sampleRate() / rate_;
}

StereoGain Mixer::targetGain(const Voice& voice) const {
    const VoiceParams& p = voice.params;
    float gain = p.volume * voice.volumeScale * groupVolume_[size_t(p.group)] * master_;
    float pan = p.pan;
    if (p.spatialBlend > 0.0f) {
        const glm::vec3 toSource = p.position - listenerPosition_;
        const float distance = glm::length(toSource);
        const float attenuation = distanceGain(distance, p.minDistance, p.maxDistance, p.rolloff);
        // From -1 at full left to 1 at full right; a source on top of the listener has no
        // direction and counts as centred, which avoids dividing by zero.
        const float side = distance > 1e-6f ? glm::dot(toSource / distance, listenerRight_) : 0.0f;
        // Blends between no attenuation and the full amount: an attenuation of 0.2 at blend 0.5
        // gives a factor of 0.6.
        gain *= 1.0f + (attenuation - 1.0f) * p.spatialBlend;
        pan += (side - pan) * p.spatialBlend;
    }
    const StereoGain balance = panGain(pan);
    return {balance.left * gain, balance.right * gain};
}

void Mixer::renderVoice(Voice& voice, float* out, int frames, int offset) {
    const AudioClip& clip = *voice.clip;
    const float* samples = clip.samples().data();
    const int64_t length = clip.frameCount();
    const bool stereo = clip.channels() == 2;
    const bool loop = voice.params.loop;
    const double step = stepOf(voice);

    // The gain glides from the previous block's to this block's, so per-frame volume, pitch or
    // position changes do not step audibly.
    const StereoGain target = targetGain(voice);
    const StereoGain from = voice.hasGain ? voice.lastGain : target;
    voice.lastGain = target;
    voice.hasGain = true;
    if (step <= 0.0) return;  // frozen: holds its place, silent
    // At least 1, because a voice is due only when its offset lies inside the block, so the slopes
    // never divide by zero.
    const int count = frames - offset;
    const float slopeLeft = (target.left - from.left) / float(count);
    const float slopeRight = (target.right - from.right) / float(count);

    double position = voice.position;
    for (int i = 0; i < count; ++i) {
        const int64_t index = int64_t(position);
        // A position of 2.25 mixes three quarters of frame 2 with one quarter of frame 3. Past the
        // last frame, a clip that does not loop blends towards silence.
        const float fraction = float(position - double(index));
        const bool hasNext = index + 1 < length;
        const int64_t next = hasNext ? index + 1 : 0;  // a loop reads across its seam
        float left, right;
        if (stereo) {
            const float l0 = samples[index * 2], r0 = samples[index * 2 + 1];
            const float l1 = hasNext || loop ? samples[next * 2] : 0.0f;
            const float r1 = hasNext || loop ? samples[next * 2 + 1] : 0.0f;
            left = l0 + (l1 - l0) * fraction;
            right = r0 + (r1 - r0) * fraction;
        } else {
            const float s0 = samples[index];
            const float s1 = hasNext || loop ? samples[next] : 0.0f;
            left = right = s0 + (s1 - s0) * fraction;
        }
        float* frame = out + size_t(offset + i) * 2;
        frame[0] += left * (from.left + slopeLeft * float(i));
        frame[1] += right * (from.right + slopeRight * float(i));
        position += step;
        if (position >= double(length)) {
            if (!loop) {
                voice.state = State::Finished;
                return;
            }
            // A remainder, not one subtraction, because a high pitch can step over a very short
            // clip more than once: position 10 in a 3-frame clip wraps to 1.
            position = std::fmod(position, double(length));
        }
    }
    voice.position = position;
}

void Mixer::skipVoice(Voice& voice, int frames, int offset) {
    const double step = stepOf(voice);
    // No gain was computed for this span, so the next rendered block must not glide from an
    // outdated one.
    voice.hasGain = false;
    if (step <= 0.0) return;
    const double length = double(voice.clip->frameCount());
    // The whole span in one step: from 900 at step 2, 100 frames reach 1100. In a 1000-frame clip
    // that wraps to 100 when looping and otherwise ends the voice.
    const double end = voice.position + step * double(frames - offset);
    if (end < length) {
        voice.position = end;
    } else if (voice.params.loop) {
        voice.position = std::fmod(end, length);
    } else {
        voice.state = State::Finished;
    }
}

void Mixer::recordStart(const Voice& voice, int64_t sample) {
    if (!recording_) return;
    if (ringCount_ == kRecordRingSize) {
        // Full: the oldest record gives way.
        ringHead_ = (ringHead_ + 1) % kRecordRingSize;
        // Lowering the count makes the write below land on the slot just given up: head 0 with 256
        // records becomes head 1 with 255, and (1 + 255) % 256 is 0.
        --ringCount_;
        ++droppedRecords_;
    }
    StartRecord& record = ring_[size_t((ringHead_ + ringCount_) % kRecordRingSize)];
    record.clip = voice.clip.get();
    record.startSample = sample;
    record.rate = rate_;
    record.volume = voice.params.volume * voice.volumeScale;
    record.pitch = voice.params.pitch;
    record.group = voice.params.group;
    record.loop = voice.params.loop;
    record.owner = voice.owner;
    ++ringCount_;
}

void Mixer::moveRecordsLocked(std::vector<PlayRecord>& into) {
    for (int i = 0; i < ringCount_; ++i) {
        const StartRecord& record = ring_[size_t((ringHead_ + i) % kRecordRingSize)];
        // Uses the rate stored with the record, so a later change of device rate does not distort
        // its time.
        into.push_back({record.clip->name(), record.startSample, double(record.startSample) / record.rate,
                        record.volume, record.pitch, record.group, record.loop, record.owner});
    }
    ringHead_ = 0;
    ringCount_ = 0;
}

void Mixer::setRecordingStarts(bool record) {
    std::lock_guard lock(mutex_);
    recording_ = record;
}

bool Mixer::recordingStarts() const {
    std::lock_guard lock(mutex_);
    return recording_;
}

void Mixer::drainStarted(std::vector<PlayRecord>& into) {
    std::lock_guard lock(mutex_);
    // Held records were taken out of the ring earlier, so they go first to keep the starts in
    // order.
    into.insert(into.end(), heldRecords_.begin(), heldRecords_.end());
    heldRecords_.clear();
    moveRecordsLocked(into);
}

int64_t Mixer::droppedRecords() const {
    std::lock_guard lock(mutex_);
    return droppedRecords_;
}

int64_t Mixer::refusedVoices() const {
    std::lock_guard lock(mutex_);
    return refusedVoices_;
}

int Mixer::activeVoiceCount() const {
    std::lock_guard lock(mutex_);
    int count = 0;
    // Paused and scheduled voices count; finished ones still holding a clip do not.
    for (const Voice& voice : voices_) count += voice.state == State::Active ? 1 : 0;
    return count;
}

int64_t Mixer::clockSamples() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

double Mixer::clockSeconds() const {
    std::lock_guard lock(mutex_);
    return double(clock_) / rate_;
}

}  // namespace sl
