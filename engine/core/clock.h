// The world's clock: every notion of time the game reads. Nothing here reads the wall clock; the window
// feeds it the real elapsed time of each rendered frame, the headless runner feeds it 1/60 s steps.
// Depends on: the standard library only.
#pragma once

#include <cstdint>

namespace sl {

class Clock {
public:
    static constexpr double kDefaultFixedStep = 0.02;

    // Starts a frame that lasted `realSeconds` of real time. Time-scale and fixed-step changes made
    // during the previous frame take effect here.
    void beginFrame(double realSeconds);

    // Time scale: 1 in play, 0 paused. Reads back at once, applies from the next frame.
    double timeScale() const { return pendingTimeScale_; }
    void setTimeScale(double scale) { pendingTimeScale_ = scale < 0 ? 0 : scale; }

    // The fixed physics step in scaled seconds, changed only by code.
    double fixedStep() const { return pendingFixedStep_; }
    void setFixedStep(double step) { pendingFixedStep_ = step > 1e-6 ? step : 1e-6; }
    double activeFixedStep() const { return fixedStep_; }
    double activeTimeScale() const { return timeScale_; }

    double deltaTime() const { return inFixed_ ? fixedStep_ : delta_; }  // scaled; 0 at time scale 0
    double unscaledDeltaTime() const { return realDelta_; }
    double smoothDeltaTime() const { return smoothDelta_; }  // scaled, smoothed over recent frames
    double time() const { return time_; }                    // scaled seconds since start
    double realtime() const { return realtime_; }            // real seconds since start
    double timeSinceLevelLoad() const { return time_ - levelLoadTime_; }
    double audioTime() const { return audioTime_; }          // real time; runs on at time scale 0
    double utcNow() const { return utcStart_ + realtime_; }  // seconds since the Unix epoch
    uint64_t frameCount() const { return frame_; }

    // Physics steps run inside a frame; during one, deltaTime reads the fixed step.
    void setInFixedStep(bool inside) { inFixed_ = inside; }
    bool inFixedStep() const { return inFixed_; }

    void markLevelLoaded() { levelLoadTime_ = time_; }
    void setUtcStart(double secondsSinceEpoch) { utcStart_ = secondsSinceEpoch; }
    // The audio device may keep its own sample-exact clock; it reports it here.
    void setAudioTime(double seconds) { audioTime_ = seconds; }

    // Accumulated scaled time not yet consumed by physics steps.
    double physicsAccumulator = 0;

private:
    double timeScale_ = 1, pendingTimeScale_ = 1;
    double fixedStep_ = kDefaultFixedStep, pendingFixedStep_ = kDefaultFixedStep;
    double delta_ = 0, realDelta_ = 0, smoothDelta_ = 0;
    double time_ = 0, realtime_ = 0, levelLoadTime_ = 0, audioTime_ = 0;
    double utcStart_ = 1798070400.0;  // 2026-12-24 00:00 UTC: a fixed, repeatable default
    uint64_t frame_ = 0;
    bool inFixed_ = false;
};

}  // namespace sl
