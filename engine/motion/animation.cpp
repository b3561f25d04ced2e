/*
 * Plays an object's keyframe clips: it keeps one state per clip, moves the playing states on in
 * each late update, sends the events they pass and gives the weighted result to the blender.
 * Changing the clips only sets dirty_; the next query or step rebuilds the states in ensureBuilt,
 * so pointers and indices hold for one build only. playing_ names the states worth visiting, so
 * idle ones are skipped. A step keeps this order: advance, blend, clear finished states, prune the
 * list, apply clip changes queued by handlers.
 */
#include "engine/motion/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/motion/event_crossings.h"

namespace sl {

SL_DEFINE_COMPONENT(Animation, Component) {
    t.field("clips", &Animation::clips_);
    t.field("defaultClip", &Animation::defaultClip);
    t.field("playAutomatically", &Animation::playAutomatically);
    t.field("wrapMode", &Animation::wrapMode_);
    t.method("play", &Animation::playByName);
    t.method("crossFade", &Animation::crossFadeByName);
    t.method("stop", static_cast<void (Animation::*)()>(&Animation::stop));
    t.method("rewind", static_cast<void (Animation::*)()>(&Animation::rewind));
}

// The playing list, the blender's bindings and queued clip changes are not copied. The copied
// states act as the old ones in the copy's first ensureBuilt, which lists those still enabled.
Animation::Animation(const Animation& other)
    : Component(other),
      defaultClip(other.defaultClip),
      playAutomatically(other.playAutomatically),
      clips_(other.clips_),
      wrapMode_(other.wrapMode_),
      states_(other.states_) {
    // The states carry over (what plays, where); the blender finds the copy's own transforms.
    dirty_ = true;
}

// --- clips -----------------------------------------------------------------------------------------

void Animation::ensureBuilt() const {
    if (!dirty_) return;
    dirty_ = false;
    std::vector<AnimationState> built(clips_.size());
    for (size_t i = 0; i < clips_.size(); ++i) {
        AnimationState& s = built[i];
        // States are matched by name because adding or removing clips can shift the indices: with
        // clips a, b, c and b removed, c moves from index 2 to 1 and keeps its time and weight.
        for (const AnimationState& old : states_)
            if (old.name_ == clips_[i].name) {
                s = old;  // keeps speed, time, weight and what plays across a rebuild
                break;
            }
        s.name_ = clips_[i].name;
        s.clip_ = i;
        s.length_ = clips_[i].duration();
    }
    states_ = std::move(built);
    // Pointers handed out before refer to the old states; only what plays now is listed. Room for every
    // state up front, so starting one later allocates nothing.
    playing_.clear();
    playing_.reserve(states_.size());
    for (size_t i = 0; i < states_.size(); ++i) {
        AnimationState& s = states_[i];
        // The flags came along with the copied states, but playing_ was just emptied, and list
        // would skip a state whose listed_ was still set.
        s.listed_ = s.handedOut_ = false;
        if (s.enabled_) list(s);
    }
    ++statesBuild_;
    blender_.bind(clips_);
    inputs_.clear();
    inputs_.reserve(clips_.size());
}

void Animation::list(AnimationState& s) const {
    if (s.listed_) return;
    s.listed_ = true;
    const auto index = static_cast<uint32_t>(&s - states_.data());
    playing_.insert(std::upper_bound(playing_.begin(), playing_.end(), index), index);
}

void Animation::pruneListed() {
    playing_.erase(std::remove_if(playing_.begin(), playing_.end(),
                                  [&](uint32_t i) {
                                      AnimationState& s = states_[i];
                                      // A finishing state stays until its end pose has been
                                      // blended, and a handed-out one because its holder could
                                      // enable it without going through list.
                                      if (s.enabled_ || s.finishing_ || s.handedOut_) return false;
                                      s.listed_ = false;
                                      return true;
                                  }),
                   playing_.end());
}

void Animation::addClip(AnimationClip clip) {
    // advance holds references into clips_ and states_ while handlers run, so a change made then
    // waits in pending_ until the step is over.
    if (dispatching_) {
        pending_.push_back({false, std::move(clip)});
        return;
    }
    auto same = std::find_if(clips_.begin(), clips_.end(), [&](const AnimationClip& c) { return c.name == clip.name; });
    if (same != clips_.end()) *same = std::move(clip);
    else clips_.push_back(std::move(clip));
    dirty_ = true;
}

bool Animation::removeClip(std::string_view name) {
    auto it = std::find_if(clips_.begin(), clips_.end(), [&](const AnimationClip& c) { return c.name == name; });
    if (it == clips_.end()) return false;
    if (dispatching_) {
        pending_.push_back({true, AnimationClip(std::string(name))});
        return true;
    }
    clips_.erase(it);
    dirty_ = true;
    return true;
}

void Animation::applyPendingClipChanges() {
    std::vector<PendingClipChange> changes;
    // dispatching_ is false again by now, so the calls below change clips_ directly, in the order
    // they were queued. Several changes cost one rebuild, because each merely sets dirty_.
    changes.swap(pending_);
    for (auto& change : changes) {
        if (change.remove) removeClip(change.clip.name);
        else addClip(std::move(change.clip));
    }
}

const AnimationClip* Animation::clip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

int Animation::findState(std::string_view name) const {
    ensureBuilt();
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name_ == name) return static_cast<int>(i);
    return -1;
}

// Handing out keeps the state on playing_ until the next rebuild, even when idle. setSpeed,
// setNormalizedTime and the by-name stop and rewind come through here too; the const overload
// lists nothing.
AnimationState* Animation::state(std::string_view name) {
    int i = findState(name);
    return i < 0 ? nullptr : handOut(states_[static_cast<size_t>(i)]);
}

const AnimationState* Animation::state(std::string_view name) const {
    int i = findState(name);
    return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

float Animation::length(std::string_view name) const {
    const AnimationState* s = state(name);
    return s ? s->length() : 0.f;
}
float Animation::normalizedTime(std::string_view name) const {
    const AnimationState* s = state(name);
    return s ? s->normalizedTime() : 0.f;
}
void Animation::setNormalizedTime(std::string_view name, float t) {
    if (AnimationState* s = state(name)) s->setNormalizedTime(t);
}
float Animation::speed(std::string_view name) const {
    const AnimationState* s = state(name);
    return s ? s->speed : 0.f;
}
void Animation::setSpeed(std::string_view name, float speed) {
    if (AnimationState* s = state(name)) s->speed = speed;
}

void Animation::setWrapMode(WrapMode mode) {
    ensureBuilt();
    wrapMode_ = mode;
    for (auto& s : states_) s.wrapMode = WrapMode::Default;
}

// The first setting that isn't Default wins: the state's, the component's, then the clip's, with
// Once when all three are Default. A clip set to Loop still plays once if the component says Once.
WrapMode Animation::effectiveWrap(const AnimationState& s) const {
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    if (wrapMode_ != WrapMode::Default) return wrapMode_;
    const WrapMode fromClip = clips_[s.clip_].wrapMode;
    return fromClip != WrapMode::Default ? fromClip : WrapMode::Once;
}

// --- playing ---------------------------------------------------------------------------------------

void Animation::stopState(AnimationState& s) {
    // The state remains on playing_ until pruneListed runs, so readers of the list check enabled_.
    // The raised jumps_ tells a running advance to send no further events of this step.
    s.enabled_ = false;
    s.weight_ = 0.f;
    s.fadeRate_ = 0.f;
    s.stopAfterFade_ = false;
    s.finishing_ = false;
    s.time_ = 0.0;
    s.cursorPending_ = true;
    ++s.jumps_;
}

bool Animation::play(PlayMode mode) {
    if (defaultClip.empty()) {
        Log::warning("animation on '" + gameObject().name() + "': no default clip to play");
        return false;
    }
    return play(defaultClip, mode);
}

bool Animation::play(std::string_view name, PlayMode mode) {
    int index = findState(name);
    if (index < 0) {
        Log::warning("animation on '" + gameObject().name() + "': no clip '" + std::string(name) + "'");
        return false;
    }
    AnimationState& target = states_[static_cast<size_t>(index)];
    for (auto& s : states_)
        if (&s != &target && (mode == PlayMode::StopAll || s.layer == target.layer)) stopState(s);
    // A clip already playing keeps its time; play only gives it full weight and ends its fade.
    // After a start, cursorPending_ makes the first step include the start time itself when
    // looking for events.
    if (!target.enabled_) {
        target.enabled_ = true;
        target.cursorPending_ = true;
        list(target);
    }
    target.finishing_ = false;
    target.weight_ = 1.f;
    target.fadeRate_ = 0.f;
    target.stopAfterFade_ = false;
    return true;
}

bool Animation::crossFade(std::string_view name, float fadeSeconds, PlayMode mode) {
    if (fadeSeconds <= 0.f) return play(name, mode);
    int index = findState(name);
    if (index < 0) {
        Log::warning("animation on '" + gameObject().name() + "': no clip '" + std::string(name) + "' to fade to");
        return false;
    }
    // Weight per second for a full fade: 0.25 s gives 4, so a state at weight 0.5 is gone after
    // 0.125 s.
    const float rate = 1.f / fadeSeconds;
    AnimationState& target = states_[static_cast<size_t>(index)];
    for (auto& s : states_) {
        if (&s == &target || !(mode == PlayMode::StopAll || s.layer == target.layer) || !s.enabled_) continue;
        if (s.weight_ <= 0.f) {
            stopState(s);
            continue;
        }
        s.fadeTarget_ = 0.f;
        s.fadeRate_ = rate;
        s.stopAfterFade_ = true;
    }
    if (!target.enabled_) {
        target.enabled_ = true;
        target.cursorPending_ = true;
        list(target);
    }
    target.finishing_ = false;
    target.fadeTarget_ = 1.f;
    target.fadeRate_ = rate;
    target.stopAfterFade_ = false;
    return true;
}

void Animation::stop() {
    ensureBuilt();
    for (auto& s : states_) stopState(s);
}

void Animation::stop(std::string_view name) {
    if (AnimationState* s = state(name)) stopState(*s);
}

void Animation::rewind() {
    ensureBuilt();
    for (auto& s : states_) s.setTime(0.0);
}

void Animation::rewind(std::string_view name) {
    if (AnimationState* s = state(name)) s->setTime(0.0);
}

bool Animation::isPlaying() const {
    ensureBuilt();
    for (uint32_t i : playing_)
        if (states_[i].enabled_) return true;
    return false;
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationState* s = state(name);
    return s && s->enabled_;
}

void Animation::playByName(std::string name) {
    if (name.empty()) play();
    else play(name);
}

void Animation::crossFadeByName(std::string name) { crossFade(name.empty() ? defaultClip : name); }

// --- the frame -------------------------------------------------------------------------------------

void Animation::onEnabled() {
    if (playAutomatically && !defaultClip.empty() && exists(defaultClip)) play(defaultClip);
}

namespace {

double wrapLoop(double t, double length) {
    if (length <= 0.0) return 0.0;
    // fmod keeps the sign of t, so time run backwards is moved up by one length: -0.5 in a 2 s
    // clip gives 1.5.
    double r = std::fmod(t, length);
    if (r < 0.0) r += length;
    return r;
}

double wrapPingPong(double t, double length) {
    if (length <= 0.0) return 0.0;
    // One cycle is there and back, two lengths. In a 2 s clip, time 5 folds to 1 on the way out,
    // and time 3 to 4 - 3 = 1 on the way back.
    double r = wrapLoop(t, 2.0 * length);
    return r <= length ? r : 2.0 * length - r;
}

}  // namespace

float Animation::sampleTime(const AnimationState& s) const {
    // Comes first because advance has already put time_ of an ended clip back to 0.
    if (s.finishing_) return s.finishSample_;
    const double length = s.length_;
    switch (effectiveWrap(s)) {
        case WrapMode::Loop: return static_cast<float>(wrapLoop(s.time_, length));
        case WrapMode::PingPong: return static_cast<float>(wrapPingPong(s.time_, length));
        default: return static_cast<float>(std::clamp(s.time_, 0.0, length));
    }
}

void Animation::advance(size_t index, float dt) {
    AnimationState& s = states_[index];
    if (s.fadeRate_ > 0.f) {
        const float step = s.fadeRate_ * dt;
        // Landing on the target when the rest is within one step prevents overshooting. At rate 4
        // and dt 0.1 the step is 0.4, so a fade in goes 0, 0.4, 0.8, 1.
        if (std::abs(s.fadeTarget_ - s.weight_) <= step) {
            s.weight_ = s.fadeTarget_;
            s.fadeRate_ = 0.f;
            if (s.stopAfterFade_ && s.fadeTarget_ <= 0.f) {
                stopState(s);
                return;
            }
        } else {
            s.weight_ += s.weight_ < s.fadeTarget_ ? step : -step;
        }
    }

    const WrapMode wrap = effectiveWrap(s);
    const double length = s.length_;
    const double from = s.time_;
    const double to = from + static_cast<double>(s.speed) * dt;
    const bool includeFrom = s.cursorPending_;
    s.cursorPending_ = false;

    PassMode passes = PassMode::Single;
    double eventFrom = from, eventTo = to;
    if (wrap == WrapMode::Loop) {
        // Loop and PingPong time runs on unwrapped. sampleTime folds it for the pose, while the
        // event search gets the raw range and so can see a step that spans several loops.
        passes = PassMode::Loop;
        s.time_ = to;
    } else if (wrap == WrapMode::PingPong) {
        passes = PassMode::PingPong;
        s.time_ = to;
    } else {
        // Clamped so that a clip held past its end covers no more time: at length 2, a step from 5
        // to 5.1 becomes 2 to 2.
        eventFrom = std::clamp(from, 0.0, length);
        eventTo = std::clamp(to, 0.0, length);
        // The end depends on the direction. At length 2, a step from 1.9 to 2.1 ends with the pose
        // at 2. A clip run backwards from time 0 ends on its first step, so set its time first.
        const bool ended = wrap == WrapMode::Once && ((s.speed > 0.f && to >= length) || (s.speed < 0.f && to <= 0.0));
        if (ended) {
            // The end pose shows this frame; then the state stops and rewinds, as a finished clip does.
            s.enabled_ = false;
            s.fadeRate_ = 0.f;
            s.stopAfterFade_ = false;
            s.finishing_ = true;
            s.finishSample_ = static_cast<float>(eventTo);
            s.time_ = 0.0;
            s.cursorPending_ = true;
        } else {
            s.time_ = wrap == WrapMode::Once ? eventTo : to;
        }
    }

    const std::vector<AnimationEvent>& events = clips_[s.clip_].events;
    if (events.empty()) return;
    const uint32_t jumps = s.jumps_;
    GameObject& object = gameObject();
    dispatching_ = true;
    forEachCrossedEvent(events, passes, length, eventFrom, eventTo, includeFrom, [&](const AnimationEvent& e) {
        object.sendMessage(e.method, e.arg);
        // A handler that stopped, rewound or moved this clip, or switched this component off, ends the
        // step: what it did stands.
        return states_[index].jumps_ == jumps && isActiveAndEnabled();
    });
    dispatching_ = false;
}

// The pose is written here and now, not left pending for its first reader as a model's bone followers are:
// what a character's clips turn (its body) is the parent of its colliders, and the physics reads that parent's
// pose at every step to place them, so a pending pose would be made at the next step anyway.
void Animation::blend() {
    inputs_.clear();
    for (uint32_t i : playing_) {
        AnimationState& s = states_[i];
        if ((s.enabled_ || s.finishing_) && s.weight_ > 0.f)
            inputs_.push_back({static_cast<uint32_t>(s.clip_), s.weight_, sampleTime(s), s.layer});
    }
    blender_.apply(transform(), clips_, inputs_);
}

void Animation::sample() {
    ensureBuilt();
    blend();
}

void Animation::onLateUpdate() {
    ensureBuilt();
    if (states_.empty()) return;
    const float dt = static_cast<float>(world().clock().deltaTime());
    bool any = false;
    bool finishing = false;  // only advance() starts a finish, so without one there is nothing to rewind
    // The listed states in index order. An event handler may list another state (play it): one after
    // the current index still advances this frame, one before it waits for the next, as in a walk over
    // every state; so the next index is looked up again after each step.
    for (auto next = playing_.begin(); next != playing_.end();) {
        const uint32_t i = *next;
        if (states_[i].enabled_) {
            any = true;
            advance(i, dt);
            finishing = finishing || states_[i].finishing_;
            if (!isActiveAndEnabled()) break;  // an event switched it off: it does nothing more
        }
        // A handler's play can insert into playing_ and shift its elements, so the old iterator is
        // not stepped on. With {1, 4} and state 2 started while 4 runs, the list becomes {1, 2, 4}
        // and the search from 4 finds the end.
        next = std::upper_bound(playing_.begin(), playing_.end(), i);
    }
    // With no state playing nothing is written, so an idle component leaves the transforms as they
    // are.
    if (any && isActiveAndEnabled()) blend();
    // Follows the blend, which needs the weight for the end pose. A clip restarted by its own end
    // event keeps its weight, because play has cleared finishing_.
    if (finishing)
        for (uint32_t i : playing_)
            if (AnimationState& s = states_[i]; s.finishing_) {
                s.finishing_ = false;
                s.weight_ = 0.f;
            }
    // Pruned once finishing_ is clear, or ended clips would stay listed for another frame.
    pruneListed();
    if (!pending_.empty()) applyPendingClipChanges();
}

}  // namespace sl
