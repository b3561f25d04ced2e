/*
 * Builds a clip holding whole frames only.
 */
#include "engine/audio/audio_clip.h"

#include <utility>

namespace sl {

// frameCount_ is declared before samples_, so it is worked out before the move: 7 stereo floats
// give 3 frames.
AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(channels < 1 ? 1 : channels),
      sampleRate_(sampleRate < 1 ? 1 : sampleRate),
      frameCount_(int64_t(samples.size()) / channels_),
      samples_(std::move(samples)) {
    samples_.resize(size_t(frameCount_ * channels_));  // drop a trailing partial frame
}

}  // namespace sl
