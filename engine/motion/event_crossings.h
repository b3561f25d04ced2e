// Which keyframe events a step of clip time passes over, and in which order. Used by Animation; kept
// apart so the rules stand on their own:
//   - time is unwrapped: a looping clip's passes follow one another on one line (pass m covers
//     [m L, (m + 1) L]); a ping-pong clip goes forward in [2m L, 2m L + L] and back in the second half;
//   - a step from `from` to `to` takes the events in (from, to] going forward and [to, from) going
//     backward, so consecutive steps never see an event twice and never miss one, however far a step
//     jumps; the starting point itself is included only when `includeFrom` is set (a fresh start), and
//     then, on a loop's seam, only for the pass that begins there;
//   - a one-pass clip (Once, ClampForever) takes only the events between its clamped ends.
// Depends on: animation_clip.h.
#pragma once

#include <cmath>
#include <vector>

#include "engine/motion/animation_clip.h"

namespace sl {

enum class PassMode { Single, Loop, PingPong };

// Calls fire(event) for each event crossed, in crossing order; stops early when fire returns false.
// `events` are in ascending time within [0, length].
template <class Fire>
void forEachCrossedEvent(const std::vector<AnimationEvent>& events, PassMode mode, double length, double from,
                         double to, bool includeFrom, Fire&& fire) {
    if (events.empty()) return;
    const bool forward = to >= from;
    if (from == to && !includeFrom) return;
    auto inside = [&](double u) {
        if (forward) return (u > from || (includeFrom && u == from)) && u <= to;
        return (u < from || (includeFrom && u == from)) && u >= to;
    };
    const size_t n = events.size();
    if (mode == PassMode::Single || length <= 0.0) {
        for (size_t k = 0; k < n; ++k) {
            const AnimationEvent& e = events[forward ? k : n - 1 - k];
            if (inside(e.time) && !fire(e)) return;
        }
        return;
    }
    const double period = mode == PassMode::Loop ? length : 2.0 * length;
    // The loop pass a fresh start begins: the one starting at `from` in the direction of travel.
    const double startPass = forward ? std::floor(from / period) : std::ceil(from / period) - 1.0;
    double lo = forward ? from : to;
    double hi = forward ? to : from;
    double first = std::floor(lo / period) - 1.0;
    double last = std::floor(hi / period);
    constexpr double kMaxPasses = 1024;  // a clip a thousand times shorter than a frame fires no more
    if (last - first > kMaxPasses) {
        if (forward) last = first + kMaxPasses;
        else first = last - kMaxPasses;
    }
    auto visit = [&](const AnimationEvent& e, double u, double m) {
        if (!inside(u)) return true;
        // On a loop's seam the end of one pass meets the start of the next: a fresh start there takes
        // only the events of the pass it begins. A ping-pong clip has one occurrence per turn-around.
        if (u == from && mode == PassMode::Loop && m != startPass) return true;
        return static_cast<bool>(fire(e));
    };
    const double L = length;
    if (forward) {
        for (double m = first; m <= last; m += 1.0) {
            const double base = m * period;
            for (size_t k = 0; k < n; ++k)
                if (!visit(events[k], base + events[k].time, m)) return;
            if (mode == PassMode::PingPong)
                for (size_t k = n; k-- > 0;) {
                    const double e = events[k].time;
                    if (e > 0.0 && e < L && !visit(events[k], base + 2.0 * L - e, m)) return;
                }
        }
    } else {
        for (double m = last; m >= first; m -= 1.0) {
            const double base = m * period;
            if (mode == PassMode::PingPong)
                for (size_t k = 0; k < n; ++k) {
                    const double e = events[k].time;
                    if (e > 0.0 && e < L && !visit(events[k], base + 2.0 * L - e, m)) return;
                }
            for (size_t k = n; k-- > 0;)
                if (!visit(events[k], base + events[k].time, m)) return;
        }
    }
}

}  // namespace sl
