/*
 * Turns spans of seconds into whole output frames and pushes them through the mixer in bounded
 * chunks, either rendered into one reused buffer or merely timed, then collects the start records
 * once the whole span has passed.
 */
#include "engine/audio/headless_audio_backend.h"

#include <algorithm>
#include <cmath>

namespace sl {

HeadlessAudioBackend::HeadlessAudioBackend(Mixer& mixer, bool render)
    : mixer_(mixer), render_(render), scratch_(size_t(kChunkFrames) * 2, 0.0f) {}

void HeadlessAudioBackend::advance(double seconds) {
    // Negated so that NaN is turned away along with zero and negative spans.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) return;
    const int rate = mixer_.deviceRate();
    if (rate != rate_) {
        // A new rate: count from here on in the new rate.
        rate_ = rate;
        requestedSeconds_ = 0.0;
        samplesDone_ = 0;
    }
    requestedSeconds_ += seconds;
    // The rounded total minus the frames already delivered: at 22050 Hz two calls of 0.01 s (220.5
    // frames each) give 441 together, so rounding error never builds up.
    int64_t frames = std::llround(requestedSeconds_ * rate_) - samplesDone_;
    samplesDone_ += frames;
    while (frames > 0) {
        const int chunk = int(std::min<int64_t>(frames, kChunkFrames));
        if (render_) {
            mixer_.mix(scratch_.data(), chunk);
            lastFrames_ = chunk;
            for (int i = 0; i < chunk * 2; ++i) peak_ = std::max(peak_, std::fabs(scratch_[size_t(i)]));
        } else {
            mixer_.advance(chunk);
            lastFrames_ = 0;
        }
        frames -= chunk;
    }
    mixer_.drainStarted(played_);
}

void HeadlessAudioBackend::takePlayed(std::vector<PlayRecord>& into) {
    for (PlayRecord& record : played_) into.push_back(std::move(record));
    played_.clear();
}

int HeadlessAudioBackend::playCount(std::string_view clip) const {
    return int(std::count_if(played_.begin(), played_.end(), [&](const PlayRecord& r) { return r.clip == clip; }));
}

float HeadlessAudioBackend::takePeak() {
    const float peak = peak_;
    peak_ = 0.0f;
    return peak;
}

}  // namespace sl
