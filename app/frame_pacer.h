// Paces the window's frames when the swap does not wait for the display (vsync off or not available, as on
// virtual displays and the offscreen driver): each frame is due one refresh period after the last one was
// due, and the loop sleeps until then. A frame that comes late (a slow frame) starts the schedule again from
// its own end, so the frames after it are not rushed out back to back to catch up; so does a sleep that
// overran by more than a quarter period.
//
// The pacer is told the time and does the sleeping through its clock, so its decisions can be tested with a
// clock that only counts.
// Depends on: the standard library only.
#pragma once

#include <functional>

namespace sl::app {

struct PacerClock {
    std::function<double()> now;               // seconds, monotonic
    std::function<void(double seconds)> sleep;  // sleeps about that long
};

class FramePacer {
public:
    // `refreshHz` of 0 or less (not known): 60.
    FramePacer(PacerClock clock, double refreshHz);

    double period() const { return period_; }
    // Call right after a frame was presented: sleeps until the next frame is due and returns how long it
    // chose to sleep (0 when the frame came late).
    double waitForNextFrame();

private:
    PacerClock clock_;
    double period_;
    double due_ = -1;  // when the next frame is due; none before the first frame
};

// Tells a swap that is said to wait for the display but does not (some virtual displays): when frames
// keep coming at more than twice the refresh rate.
class SwapWatch {
public:
    explicit SwapWatch(double period) : period_(period) {}
    // Call once a frame with the time since the last frame; true from the moment the swap is seen not to
    // wait (judged over a second's worth of frames).
    bool swapDoesNotWait(double frameSeconds);

private:
    double period_;
    double sum_ = 0;
    int frames_ = 0;
    bool decided_ = false;
};

}  // namespace sl::app
