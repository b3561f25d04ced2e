#include "app/frame_pacer.h"

namespace sl::app {

namespace {
constexpr double kUnknownRefreshHz = 60.0;
// Sleeps are not exact: one this short is not worth making.
constexpr double kShortestSleep = 0.0002;
}  // namespace

FramePacer::FramePacer(PacerClock clock, double refreshHz)
    : clock_(std::move(clock)), period_(1.0 / (refreshHz > 0 ? refreshHz : kUnknownRefreshHz)) {}

double FramePacer::waitForNextFrame() {
    const double now = clock_.now();
    if (due_ < 0 || now >= due_) {
        // The first frame, or a late one: the next is due a whole period from now, not at the missed time.
        due_ = now + period_;
        return 0.0;
    }
    const double wait = due_ - now;
    if (wait >= kShortestSleep) clock_.sleep(wait);
    // A sleep that overran (a busy machine) counts as a late frame too: keeping to the old schedule would
    // make the next frame short.
    const double woke = clock_.now();
    due_ = woke > due_ + period_ * 0.25 ? woke + period_ : due_ + period_;
    return wait;
}

bool SwapWatch::swapDoesNotWait(double frameSeconds) {
    if (decided_) return true;
    if (!(frameSeconds > 0)) return false;
    sum_ += frameSeconds;
    const int window = static_cast<int>(1.0 / period_ + 0.5);
    if (++frames_ < window) return false;
    decided_ = sum_ / frames_ < period_ * 0.5;
    sum_ = 0;
    frames_ = 0;
    return decided_;
}

}  // namespace sl::app
