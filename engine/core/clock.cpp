#include "engine/core/clock.h"

namespace sl {

void Clock::beginFrame(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    timeScale_ = pendingTimeScale_;
    fixedStep_ = pendingFixedStep_;
    realDelta_ = realSeconds;
    delta_ = realSeconds * timeScale_;
    // An exponential moving average: steady under jitter, 0 at time scale 0.
    smoothDelta_ = frame_ == 0 ? delta_ : smoothDelta_ + (delta_ - smoothDelta_) * 0.2;
    if (timeScale_ == 0) smoothDelta_ = 0;
    time_ += delta_;
    realtime_ += realSeconds;
    audioTime_ += realSeconds;
    ++frame_;
}

}  // namespace sl
