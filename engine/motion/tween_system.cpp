/*
 * Steps the tweens of a world once per late frame: it counts their time, moves the objects or
 * calls the setters, removes what ended and then runs the completion callbacks. Callbacks and
 * setters may start or cancel tweens in the middle of this. Cancelling therefore only sets a flag,
 * and tweens added during the step wait in a second list that is merged afterwards. The main list
 * stays in creation order, which decides which tween takes over a value from which.
 */
#include "engine/motion/tween_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace sl {
namespace {

// From `a` towards `b` the shorter way, by `t`; t outside [0, 1] (an overshooting curve) carries on
// along the same arc.
glm::quat arcLerp(const glm::quat& a, const glm::quat& b, float t) {
    // The turn still to make, in the frame of a, so that a * delta is b. A negative w means more
    // than half a turn: for 270 degrees w is about -0.71, and flipping the sign yields 90 degrees
    // about the opposite axis.
    glm::quat delta = glm::inverse(a) * b;
    if (delta.w < 0.f) delta = -delta;
    // Rounding can push w slightly past 1, where acos would return NaN.
    const float w = std::clamp(delta.w, -1.f, 1.f);
    const float angle = 2.f * std::acos(w);
    const float s = std::sqrt(std::max(0.f, 1.f - w * w));
    // With almost no turn there is no axis to divide out. Staying at a is enough, as applyFinal()
    // sets the exact target at the end.
    if (s < 1e-6f) return a;
    const glm::vec3 axis(delta.x / s, delta.y / s, delta.z / s);
    return glm::normalize(a * glm::angleAxis(angle * t, axis));
}

}  // namespace

TweenSystem::TweenSystem(World& world) : world_(world) {
    tweens_.reserve(64);
    completions_.reserve(16);
}

uint64_t TweenSystem::add(TweenRecord record) {
    record.id = nextId_++;
    record.madeInFrame = world_.clock().frameCount();
    const uint64_t id = record.id;
    // lateFrame() holds references into tweens_ while setters run, and growing that vector would
    // leave them dangling.
    std::vector<TweenRecord>& into = stepping_ ? incoming_ : tweens_;
    into.push_back(std::move(record));
    const size_t total = tweens_.size() + incoming_.size();
    // Room for a completion from every tween is made here, so that collecting them during the step
    // does not have to allocate.
    if (completions_.capacity() < total) completions_.reserve(total * 2);
    return id;
}

// The pointer holds only until the lists next change. Finished and cancelled records count as gone
// even before they are erased.
TweenRecord* TweenSystem::find(uint64_t id) {
    for (auto* list : {&tweens_, &incoming_})
        for (auto& r : *list)
            if (r.id == id && !r.cancelled && !r.done) return &r;
    return nullptr;
}

int TweenSystem::cancelAll(const GameObject& object) {
    int n = 0;
    for (auto* list : {&tweens_, &incoming_})
        for (auto& r : *list)
            if (!r.cancelled && !r.done && r.object.get() == &object) {
                r.cancelled = true;
                ++n;
            }
    return n;
}

bool TweenSystem::hasTweens(const GameObject& object) const {
    for (const auto* list : {&tweens_, &incoming_})
        for (const auto& r : *list)
            if (!r.cancelled && !r.done && r.object.get() == &object) return true;
    return false;
}

size_t TweenSystem::activeCount() const {
    size_t n = 0;
    for (const auto* list : {&tweens_, &incoming_})
        for (const auto& r : *list)
            if (!r.cancelled && !r.done && r.object) ++n;
    return n;
}

void TweenSystem::objectDestroyed(World&, GameObject& object) {
    // The handle already reads empty (destroy marks it); match on the slot, which is still the object's.
    const SlotId slot = object.slot();
    for (auto* list : {&tweens_, &incoming_})
        for (auto& r : *list)
            if (r.object.slot() == slot) r.cancelled = true;
}

void TweenSystem::applyBegin(TweenRecord& r) {
    GameObject* object = r.object.get();
    if (!object) return;
    Transform& t = object->transform();
    switch (r.property) {
        // The start must be read in the same space that applyProgress() writes, world or local.
        case TweenProperty::Position: r.from = r.worldSpace ? t.position() : t.localPosition(); break;
        case TweenProperty::Rotation: r.fromRotation = t.localRotation(); break;
        case TweenProperty::Scale: r.from = t.localScale(); break;
        case TweenProperty::Value: break;
    }
}

void TweenSystem::applyProgress(TweenRecord& r, float eased) {
    GameObject* object = r.object.get();
    if (!object) return;
    Transform& t = object->transform();
    switch (r.property) {
        case TweenProperty::Position: {
            // An eased value above 1 passes the target for a while: from 2 to 6 at 1.1 gives 6.4.
            glm::vec3 p = r.from + (r.to - r.from) * eased;
            if (r.worldSpace) t.setPosition(p);
            else t.setLocalPosition(p);
            break;
        }
        case TweenProperty::Rotation: t.setLocalRotation(arcLerp(r.fromRotation, r.toRotation, eased)); break;
        case TweenProperty::Scale: t.setLocalScale(r.from + (r.to - r.from) * eased); break;
        case TweenProperty::Value:
            if (r.setter) r.setter(r.fromValue + (r.toValue - r.fromValue) * eased);
            break;
    }
}

// Writes the target itself instead of blending at 1, which could miss it by a rounding error.
void TweenSystem::applyFinal(TweenRecord& r) {
    GameObject* object = r.object.get();
    if (!object) return;
    Transform& t = object->transform();
    switch (r.property) {
        case TweenProperty::Position:
            if (r.worldSpace) t.setPosition(r.to);
            else t.setLocalPosition(r.to);
            break;
        case TweenProperty::Rotation: t.setLocalRotation(r.toRotation); break;
        case TweenProperty::Scale: t.setLocalScale(r.to); break;
        case TweenProperty::Value:
            if (r.setter) r.setter(r.toValue);
            break;
    }
}

void TweenSystem::lateFrame(World& world) {
    if (tweens_.empty()) return;
    stepping_ = true;
    const Clock& clock = world.clock();
    const uint64_t frame = clock.frameCount();
    const double scaled = clock.deltaTime();
    const double real = clock.unscaledDeltaTime();
    // Tweens made in this frame (by any code, a setter or a completion call) wait for the next one.
    const size_t count = tweens_.size();  // the setters cannot add to it (see incoming_)

    // 1. Count time; note which tweens begin this frame.
    for (size_t i = 0; i < count; ++i) {
        TweenRecord& r = tweens_[i];
        if (r.cancelled || r.done || r.madeInFrame == frame) continue;
        if (!r.object) {
            r.cancelled = true;
            continue;
        }
        // With its own scale of 0.5, a real frame of 0.02 s adds 0.01 s, whatever the global
        // scale.
        r.elapsed += r.ownTimeScale ? real * r.timeScale : scaled;
        if (!r.begun && r.elapsed >= r.delay) r.beginning = true;
    }
    // 2. Move, oldest first. A tween that begins takes its value over from every earlier tween on it;
    //    those have already moved this frame, so it starts from where they brought the object.
    for (size_t i = 0; i < count; ++i) {
        TweenRecord& r = tweens_[i];
        // Checked again because a setter called earlier in this loop may have cancelled this
        // tween.
        if (r.cancelled || r.done || r.madeInFrame == frame) continue;
        if (r.beginning) {
            r.beginning = false;
            r.begun = true;
            if (r.property != TweenProperty::Value)
                for (size_t j = 0; j < i; ++j) {  // the vector is in the order the tweens were made
                    TweenRecord& older = tweens_[j];
                    // This also ends older tweens still in their delay: if one made first waits 2
                    // s and a later one 1 s, the first is cancelled before it ever moves.
                    if (!older.done && older.property == r.property && older.object == r.object) older.cancelled = true;
                }
            applyBegin(r);
        }
        if (!r.begun) continue;
        // Time beyond the delay counts at once: with a delay of 0.5, a duration of 2 and 0.52
        // elapsed, progress is 0.01. A zero duration skips the division and finishes immediately.
        const double progress = r.duration > 0.f ? (r.elapsed - r.delay) / r.duration : 1.0;
        if (progress >= 1.0) {
            // Set before the final value goes out, so a setter that asks already finds the tween
            // not running.
            r.done = true;
            applyFinal(r);
            if (r.onComplete && (!r.guarded || r.guard)) completions_.push_back(std::move(r.onComplete));
        } else {
            applyProgress(r, applyEase(r.ease, static_cast<float>(progress)));
        }
    }
    // 3. Drop what ended, then tell whoever asked.
    std::erase_if(tweens_, [](const TweenRecord& r) { return r.done || r.cancelled; });
    stepping_ = false;
    if (!incoming_.empty()) {
        // Appended behind the older tweens, so creation order holds.
        for (auto& r : incoming_) tweens_.push_back(std::move(r));
        incoming_.clear();
    }
    if (completions_.empty()) return;
    for (size_t i = 0; i < completions_.size(); ++i) {
        // Moved out before the call because the callback may start a tween, and add() may then
        // reallocate completions_ while the function is still running.
        auto fn = std::move(completions_[i]);
        fn();
    }
    completions_.clear();
}

}  // namespace sl
