// The playing state of one clip inside an Animation: speed, time, weight, layer, wrap mode.
// Get one with Animation::state(name); the pointer stays good until clips are added or removed, so look
// it up again rather than keeping it across frames.
// Time is in seconds of the clip and is not wrapped for looping clips (normalizedTime 2.5 is the middle of
// the third pass). Setting it moves the playhead without firing the events it skips; events exactly at
// the new time fire when the clip next advances (so jumping a clip that plays once to its end fires the
// events at its end as it stops).
// Depends on: animation_clip.h.
#pragma once

#include <cstdint>
#include <string>

#include "engine/motion/animation_clip.h"

namespace sl {

class AnimationState {
public:
    float speed = 1.f;  // negative plays backwards
    int layer = 0;      // higher layers take their weight first
    WrapMode wrapMode = WrapMode::Default;

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool enabled() const { return enabled_; }
    // Enabling starts the clip where its time stands (without stopping others); disabling pauses it.
    void setEnabled(bool enabled) {
        if (enabled && !enabled_) cursorPending_ = true;
        enabled_ = enabled;
    }

    double time() const { return time_; }
    void setTime(double seconds) {
        time_ = seconds;
        cursorPending_ = true;
        ++jumps_;
    }
    float normalizedTime() const { return length_ > 0.f ? static_cast<float>(time_ / length_) : 0.f; }
    void setNormalizedTime(float t) { setTime(static_cast<double>(t) * length_); }

    float weight() const { return weight_; }
    // Sets the weight at once, ending any fade.
    void setWeight(float w) {
        weight_ = w < 0.f ? 0.f : w;
        fadeRate_ = 0.f;
        stopAfterFade_ = false;
    }

private:
    friend class Animation;

    std::string name_;
    size_t clip_ = 0;
    float length_ = 0.f;
    double time_ = 0.0;
    float weight_ = 0.f;
    float fadeTarget_ = 0.f;
    float fadeRate_ = 0.f;          // weight per second; 0: not fading
    float finishSample_ = 0.f;      // the end pose a clip that stopped this frame still shows
    uint32_t jumps_ = 0;            // bumped by stops, rewinds and time changes (ends event dispatch)
    bool enabled_ = false;
    bool stopAfterFade_ = false;
    bool finishing_ = false;        // a Once clip ended this frame: blended once more, then rewound
    bool cursorPending_ = true;     // the events exactly at the current time have not fired yet
    bool listed_ = false;           // in the Animation's list of states that may play
    bool handedOut_ = false;        // a caller holds a pointer to it (and may enable it): stays listed
};

}  // namespace sl
