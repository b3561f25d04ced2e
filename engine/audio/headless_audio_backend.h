// Drives a mixer without a sound device: each call advances the audio clock by a span of (virtual)
// seconds and collects the records of the voices that began, so tests and the headless runner can
// assert what played and when. By default it only keeps time (voices advance and end as if mixed, no
// samples are computed), which costs next to nothing per frame; with rendering on it mixes into a
// scratch buffer and keeps the last block for inspection.
// Time is converted to samples from the running total, so 1/60 s steps (367.5 samples at 22050 Hz)
// never drift from the seconds asked for.
// Depends on: mixer.h. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/audio/mixer.h"

namespace sl {

class HeadlessAudioBackend {
public:
    explicit HeadlessAudioBackend(Mixer& mixer, bool render = false);

    void advance(double seconds);

    const std::vector<PlayRecord>& played() const { return played_; }
    void clearPlayed() { played_.clear(); }
    // Moves the records gathered so far to the end of `into`.
    void takePlayed(std::vector<PlayRecord>& into);
    // How many recorded starts used that clip.
    int playCount(std::string_view clip) const;

    bool rendering() const { return render_; }
    void setRendering(bool render) { render_ = render; }
    // Interleaved stereo of the last mixed chunk (empty when not rendering).
    std::span<const float> lastBlock() const { return {scratch_.data(), size_t(lastFrames_) * 2}; }
    // The largest absolute sample value mixed since the last call (0 when not rendering).
    float takePeak();

private:
    static constexpr int kChunkFrames = 1024;

    Mixer& mixer_;
    bool render_;
    double requestedSeconds_ = 0.0;
    int64_t samplesDone_ = 0;
    int rate_ = 0;
    std::vector<float> scratch_;
    int lastFrames_ = 0;
    float peak_ = 0.0f;
    std::vector<PlayRecord> played_;
};

}  // namespace sl
