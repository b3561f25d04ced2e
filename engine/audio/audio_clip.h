// A decoded sound: float samples in [-1, 1], interleaved when stereo, at the file's own sample rate.
// Clips are immutable once built and shared (std::shared_ptr<const AudioClip>) between the clip
// library, the sources that name them and the mixer's voices, so a clip never disappears under a
// voice that is still playing it.
// Depends on: the standard library only. Limits: one or two channels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sl {

class AudioClip {
public:
    // `samples` holds frames * channels values, interleaved. Channels must be 1 or 2 and the rate
    // positive; the decoders check this before building a clip.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    int64_t frameCount() const { return frameCount_; }
    double lengthSeconds() const { return double(frameCount_) / sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    // The sample of one channel of one frame; no bounds check (the mixer keeps its index inside).
    float sample(int64_t frame, int channel) const { return samples_[size_t(frame * channels_ + channel)]; }

private:
    std::string name_;
    int channels_;
    int sampleRate_;
    int64_t frameCount_;
    std::vector<float> samples_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// What a decoder returns: a clip, or the reason there is none.
struct ClipDecodeResult {
    ClipPtr clip;
    std::string error;
    explicit operator bool() const { return clip != nullptr; }
};

}  // namespace sl
