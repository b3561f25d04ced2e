/*
 * Turns queued platform reports into per-frame button, axis and touch state, and answers named
 * queries from it. beginFrame drops the last frame's edges, applies the queue in order and then
 * moves one smoothed value per binding, skipping the pass while nothing changes. A named query
 * goes from the name to a slot in names_, from there to binding indices, and then reads the button
 * bytes or the axis values; these caches are mutable, so const queries can fill them. Touches are
 * kept apart: beginTouchFrame has to run before the frame's touchDown, touchMove and touchUp
 * calls, because it resets their phases and deltas.
 */
#include "engine/ui/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace sl {

Input::Input(World& world) : world_(world), map_(InputMap::defaults()) {}

// Smoothed values are stored by binding index, so they restart at 0 rather than carry over to
// unrelated bindings.
void Input::setMap(InputMap map) {
    map_ = std::move(map);
    smoothed_.assign(map_.bindings().size(), 0.f);
    settled_ = false;
    // What the names resolved to points into the old bindings: every name is resolved afresh against the
    // new ones, whatever the new map's version says (a copied or emptied map can carry the old one's), and
    // a name the new map lacks warns again. The names keep their places, so InputNames stay valid.
    for (Named& n : names_) {
        n.bindings.clear();
        n.warned = false;
    }
    // InputMap::changed counts versions up from 1, so this value matches none of them and the next
    // bindingsOf call resolves every name.
    resolvedVersion_ = UINT64_MAX;
}

// A repeated down report for a held button changes nothing, so key repeat gives no second pressed
// edge.
void Input::press(uint8_t& s) {
    if (!(s & kHeld)) s |= kHeld | kPressed;
}

// Clears only the held bit and keeps kPressed, so a tap within one frame ends as kPressed |
// kReleased (2 | 4 = 6), which held() still accepts. The next beginFrame masks it to 0.
void Input::release(uint8_t& s) {
    if (s & kHeld) s = static_cast<uint8_t>((s & ~kHeld) | kReleased);
}

// Codes outside the arrays, such as a Count enumerator, are dropped. Wheel steps and mouse motion
// add up over the frame's reports, while a pad axis keeps its last reported value until another
// report replaces it.
void Input::apply(const Report& r) {
    switch (r.kind) {
        case Report::KeyDown: if (r.code < keys_.size()) press(keys_[r.code]); break;
        case Report::KeyUp: if (r.code < keys_.size()) release(keys_[r.code]); break;
        case Report::MouseDown: if (r.code < mouse_.size()) press(mouse_[r.code]); break;
        case Report::MouseUp: if (r.code < mouse_.size()) release(mouse_[r.code]); break;
        case Report::PadDown: if (r.code < pad_.size()) press(pad_[r.code]); break;
        case Report::PadUp: if (r.code < pad_.size()) release(pad_[r.code]); break;
        case Report::PadAxis: if (r.code < padAxes_.size()) padAxes_[r.code] = std::clamp(r.value.x, -1.f, 1.f); break;
        case Report::Wheel: wheel_ += r.value.x; break;
        case Report::MouseMove:
            // The first report only sets the position; measuring it from the initial (0, 0) would
            // give a large false jump.
            if (mouseSeen_) mouseDelta_ += r.value - mousePosition_;
            mousePosition_ = r.value;
            mouseSeen_ = true;
            break;
        case Report::ReleaseAll:
            // release() marks only the buttons that were held, so the others show no released
            // edge.
            for (auto& s : keys_) release(s);
            for (auto& s : mouse_) release(s);
            for (auto& s : pad_) release(s);
            padAxes_.fill(0.f);
            break;
    }
}

void Input::beginFrame(World&) {
    auto clearEdges = [](auto& states) {
        for (auto& s : states) s &= kHeld;
    };
    // Only reports change the button states, so with none held or changed last frame they are all 0
    // still and have no edges to clear.
    if (anySource_) {
        clearEdges(keys_);
        clearEdges(mouse_);
        clearEdges(pad_);
    }
    mouseDelta_ = {0.f, 0.f};
    wheel_ = 0.f;

    // Reports made while applying (none today) wait for the next frame.
    applying_.swap(queue_);
    const bool reported = !applying_.empty();
    for (const Report& r : applying_) apply(r);
    applying_.clear();

    // With no key, mouse or pad button down or changed this frame (every headless frame, most window
    // frames) no digital binding has a source held, so only values still falling back to 0 move.
    const auto nonZero = [](const auto& states) {
        return std::any_of(states.begin(), states.end(), [](uint8_t s) { return s != 0; });
    };
    // Runs after the edges are cleared and the reports applied: a button released last frame is 0
    // by now and no longer counts, while one released this frame still does.
    if (anySource_ || reported) anySource_ = nonZero(keys_) || nonZero(mouse_) || nonZero(pad_);

    const auto& bindings = map_.bindings();
    // Bindings can also be added or removed through map(), without setMap; a changed count
    // restarts all smoothing at 0.
    if (smoothed_.size() != bindings.size()) {
        smoothed_.assign(bindings.size(), 0.f);
        settled_ = false;
    }
    // Nothing reported and last frame settled: the mouse, wheel and pad axes read as they did then,
    // so every value would come out as it stands.
    if (settled_ && !reported) return;
    // A frame with mouse motion or wheel steps is not settled, because the next pass must still
    // run to bring those axes back to 0.
    bool settled = !anySource_ && mouseDelta_ == glm::vec2(0.f) && wheel_ == 0.f;
    const float dt = static_cast<float>(world_.clock().unscaledDeltaTime());
    for (size_t i = 0; i < bindings.size(); ++i) {
        const InputBinding& b = bindings[i];
        float& v = smoothed_[i];
        if (b.analog != AnalogSource::None) {
            // Analog values are taken as they are, with no ramp; gravity and snap affect digital
            // bindings only.
            v = analogValue(b);
            continue;
        }
        if (!anySource_ && v == 0.f) continue;
        settled = false;  // held or still falling back: the next frame runs the pass again
        const float target = digitalTarget(b);
        if (target != 0.f) {
            // Snap drops the old direction at once. With v = 0.6, target -1 and a step of 0.05,
            // the result is -0.05; without snap it would be 0.55.
            if (b.snap && v != 0.f && (v > 0.f) != (target > 0.f)) v = 0.f;
            const float step = b.sensitivity * dt;
            // The clamp to the target prevents overshoot. A sensitivity of 1000 at dt = 0.016
            // gives a step of 16, so v goes from 0 to 1 in a single frame.
            v = target > v ? std::min(target, v + step) : std::max(target, v - step);
        } else {
            const float step = b.gravity * dt;
            // Falls towards 0 from either side and stops there exactly, which the v == 0 test
            // above relies on to let the pass settle.
            v = v > 0.f ? std::max(0.f, v - step) : std::min(0.f, v + step);
        }
    }
    settled_ = settled;
}

bool Input::sourceHeld(const InputButton& b) const {
    switch (b.device) {
        case InputDevice::Keyboard: return b.code < keys_.size() && held(keys_[b.code]);
        case InputDevice::Mouse: return b.code < mouse_.size() && held(mouse_[b.code]);
        case InputDevice::Pad: return b.code < pad_.size() && held(pad_[b.code]);
        case InputDevice::None: break;
    }
    return false;
}

bool Input::sourcePressed(const InputButton& b) const {
    switch (b.device) {
        case InputDevice::Keyboard: return b.code < keys_.size() && (keys_[b.code] & kPressed);
        case InputDevice::Mouse: return b.code < mouse_.size() && (mouse_[b.code] & kPressed);
        case InputDevice::Pad: return b.code < pad_.size() && (pad_[b.code] & kPressed);
        case InputDevice::None: break;
    }
    return false;
}

bool Input::sourceReleased(const InputButton& b) const {
    switch (b.device) {
        case InputDevice::Keyboard: return b.code < keys_.size() && (keys_[b.code] & kReleased);
        case InputDevice::Mouse: return b.code < mouse_.size() && (mouse_[b.code] & kReleased);
        case InputDevice::Pad: return b.code < pad_.size() && (pad_[b.code] & kReleased);
        case InputDevice::None: break;
    }
    return false;
}

// Each side counts once however many of its buttons are down, and opposite sides cancel: A and D
// together give 1 - 1 = 0, so the smoothed value falls back by gravity.
float Input::digitalTarget(const InputBinding& b) const {
    if (!anySource_) return 0.f;
    auto any = [this](const std::vector<InputButton>& list) {
        return std::any_of(list.begin(), list.end(), [this](const InputButton& s) { return sourceHeld(s); });
    };
    float v = (any(b.positive) ? 1.f : 0.f) - (any(b.negative) ? 1.f : 0.f);
    return b.invert ? -v : v;
}

float Input::analogValue(const InputBinding& b) const {
    float v = 0.f;
    switch (b.analog) {
        case AnalogSource::MouseX: v = mouseDelta_.x; break;
        case AnalogSource::MouseY: v = mouseDelta_.y; break;
        case AnalogSource::MouseWheel: v = wheel_; break;
        case AnalogSource::Pad: v = padAxes_[index(b.padAxis)]; break;
        case AnalogSource::None: break;
    }
    // The dead zone is tested on the raw value, before sensitivity, and what passes is not
    // rescaled: with dead = 0.19, a stick at 0.1 reads 0 and one at 0.5 reads 0.5 times the
    // sensitivity.
    if (std::fabs(v) < b.dead) return 0.f;
    v *= b.sensitivity;
    return b.invert ? -v : v;
}

// Names are appended and never removed, so an index stays valid, and a name without bindings gets
// a slot as well. If the map has changed since the last full resolve, bindingsOf rebuilds this
// list along with the others.
InputName Input::resolve(std::string_view name) const {
    if (auto it = nameIndex_.find(name); it != nameIndex_.end()) return InputName{it->second};
    const auto index = static_cast<uint32_t>(names_.size());
    names_.push_back(Named{std::string(name), {}, false});
    nameIndex_.emplace(std::string(name), index);
    const auto& bindings = map_.bindings();
    for (size_t i = 0; i < bindings.size(); ++i)
        if (bindings[i].name == name) names_.back().bindings.push_back(static_cast<uint32_t>(i));
    return InputName{index};
}

// The returned reference points into names_, so it must not be kept across a resolve() call, which
// can reallocate that vector. A default InputName has an index past the end and gets the empty
// list without a warning.
const std::vector<uint32_t>& Input::bindingsOf(InputName name) const {
    static const std::vector<uint32_t> none;
    if (name.index >= names_.size()) return none;
    if (resolvedVersion_ != map_.version()) {
        // The bindings changed: every name is resolved again (rare: when a game adds its own names).
        resolvedVersion_ = map_.version();
        const auto& bindings = map_.bindings();
        for (Named& n : names_) {
            n.bindings.clear();
            for (size_t i = 0; i < bindings.size(); ++i)
                if (bindings[i].name == n.name) n.bindings.push_back(static_cast<uint32_t>(i));
        }
    }
    Named& n = names_[name.index];
    if (n.bindings.empty() && !n.warned) {
        n.warned = true;
        Log::warning("input: no binding named '" + n.name + "'");
    }
    return n.bindings;
}

// Checks the positive and negative buttons of all bindings with this name, so either direction of
// a key axis counts as the button. Analog sources are not looked at.
bool Input::anyButtonSource(InputName name, bool (Input::*test)(const InputButton&) const) const {
    if (!anySource_) {
        bindingsOf(name);  // an unknown name still warns
        return false;
    }
    const auto& bindings = map_.bindings();
    for (uint32_t i : bindingsOf(name)) {
        const InputBinding& b = bindings[i];
        for (const auto* list : {&b.positive, &b.negative})
            for (const InputButton& s : *list)
                if ((this->*test)(s)) return true;
    }
    return false;
}

bool Input::buttonHeld(InputName name) const { return anyButtonSource(name, &Input::sourceHeld); }
bool Input::buttonPressed(InputName name) const { return anyButtonSource(name, &Input::sourcePressed); }
bool Input::buttonReleased(InputName name) const { return anyButtonSource(name, &Input::sourceReleased); }
bool Input::buttonHeld(std::string_view name) const { return buttonHeld(resolve(name)); }
bool Input::buttonPressed(std::string_view name) const { return buttonPressed(resolve(name)); }
bool Input::buttonReleased(std::string_view name) const { return buttonReleased(resolve(name)); }

// Several bindings can share a name, and the one furthest from 0 wins instead of being summed:
// keys at 0.4 and a stick at -0.9 give -0.9. On equal magnitude the earlier binding in the map
// wins.
float Input::axis(InputName name) const {
    float best = 0.f;
    for (uint32_t i : bindingsOf(name)) {
        // Before the first frame (or right after a map change) the smoothed values are not there yet.
        const float v = i < smoothed_.size() ? smoothed_[i] : 0.f;
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

// Computes from the current state instead of smoothed_, so a digital binding gives -1, 0 or 1 at
// once. Dead zone, sensitivity and invert still apply to analog ones.
float Input::axisRaw(InputName name) const {
    const auto& bindings = map_.bindings();
    float best = 0.f;
    for (uint32_t i : bindingsOf(name)) {
        const InputBinding& b = bindings[i];
        const float v = b.analog != AnalogSource::None ? analogValue(b) : digitalTarget(b);
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

float Input::axis(std::string_view name) const { return axis(resolve(name)); }
float Input::axisRaw(std::string_view name) const { return axisRaw(resolve(name)); }

bool Input::anyKeyHeld() const {
    return std::any_of(keys_.begin(), keys_.end(), [](uint8_t s) { return held(s); }) ||
           std::any_of(mouse_.begin(), mouse_.end(), [](uint8_t s) { return held(s); }) ||
           std::any_of(pad_.begin(), pad_.end(), [](uint8_t s) { return held(s); });
}

bool Input::anyKeyPressed() const {
    return std::any_of(keys_.begin(), keys_.end(), [](uint8_t s) { return s & kPressed; }) ||
           std::any_of(mouse_.begin(), mouse_.end(), [](uint8_t s) { return s & kPressed; }) ||
           std::any_of(pad_.begin(), pad_.end(), [](uint8_t s) { return s & kPressed; });
}

// --- touches ---------------------------------------------------------------------------------------

void Input::beginTouchFrame() {
    // Finished touches have been visible for their frame by now. Removing them first keeps the
    // loop below from turning them back into Stationary.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.delta = {0.f, 0.f};
        const bool endsNow = std::find(endNextFrame_.begin(), endNextFrame_.end(), t.id) != endNextFrame_.end();
        t.phase = endsNow ? TouchPhase::Ended : TouchPhase::Stationary;
    }
    endNextFrame_.clear();
}

// A platform may reuse an id. Both the old touch and its pending end are removed, or the new touch
// would be marked Ended in the next frame.
void Input::touchDown(int id, glm::vec2 position) {
    std::erase_if(touches_, [id](const Touch& t) { return t.id == id; });
    std::erase(endNextFrame_, id);
    touches_.push_back({id, position, {0.f, 0.f}, TouchPhase::Began});
}

void Input::touchMove(int id, glm::vec2 position) {
    for (Touch& t : touches_) {
        if (t.id != id || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.delta += position - t.position;
        t.position = position;
        // Began is left alone, so a finger that moves in its first frame still shows its start;
        // the motion is in delta.
        if (t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
    }
}

void Input::touchUp(int id, glm::vec2 position, bool cancelled) {
    for (Touch& t : touches_) {
        if (t.id != id || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.delta += position - t.position;
        t.position = position;
        // The pending end is carried out by the next beginTouchFrame, and the frame after that
        // removes the touch.
        if (t.phase == TouchPhase::Began) endNextFrame_.push_back(id);  // keep Began visible for a frame
        else t.phase = cancelled ? TouchPhase::Canceled : TouchPhase::Ended;
    }
}

}  // namespace sl
