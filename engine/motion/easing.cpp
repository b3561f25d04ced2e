/*
 * Computes eased progress from closed formulas and translates between curves and their document
 * names. applyEase() depends on nothing but its arguments, so callers may sample it in any order.
 * Both name lookups walk the same table, so a new curve needs an enumerator, a case in the switch
 * and a table row.
 */
#include "engine/motion/easing.h"

#include <cmath>
#include <numbers>
#include <string>

namespace sl {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;         // the usual overshoot of the back curves (about 10 %)
// About 2.595. InOutBack halves its curve, so each half must dip about 0.2 to leave the same
// overshoot of about 0.1.
constexpr float kBackInOut = kBack * 1.525f;

struct Named {
    const char* name;
    Ease ease;
};
constexpr Named kNames[] = {
    {"linear", Ease::Linear},       {"inQuad", Ease::InQuad},       {"outQuad", Ease::OutQuad},
    {"inOutQuad", Ease::InOutQuad}, {"inCubic", Ease::InCubic},     {"outCubic", Ease::OutCubic},
    {"inOutCubic", Ease::InOutCubic}, {"inSine", Ease::InSine},     {"outSine", Ease::OutSine},
    {"inOutSine", Ease::InOutSine}, {"inExpo", Ease::InExpo},       {"outExpo", Ease::OutExpo},
    {"inOutExpo", Ease::InOutExpo}, {"inBack", Ease::InBack},       {"outBack", Ease::OutBack},
    {"inOutBack", Ease::InOutBack},
};

}  // namespace

float applyEase(Ease ease, float t) {
    // The ends are pinned so that no curve's rounding can leave a tween short of (or past) its target.
    if (t <= 0.f) return 0.f;
    // The exponential curves need the pins most: at t = 0 the InExpo formula gives 2^-10, about
    // 0.001, not 0.
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
        // The second half mirrors the first and they meet at 0.5: t = 0.25 gives 0.125, t = 0.75
        // gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.f * t * t * t;
            float u = 1.f - t;
            return 1.f - 4.f * u * u * u;
        }
        case Ease::InSine: return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine: return std::sin(t * kPi / 2.f);
        case Ease::InOutSine: return 0.5f * (1.f - std::cos(t * kPi));
        case Ease::InExpo: return std::exp2(10.f * (t - 1.f));
        case Ease::OutExpo: return 1.f - std::exp2(-10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::exp2(20.f * t - 10.f) : 1.f - 0.5f * std::exp2(-20.f * t + 10.f);
        case Ease::InBack: return t * t * ((kBack + 1.f) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1.f;
            // InBack mirrored, with u running from -1 to 0: t = 0.5 gives about 1.088, already
            // past the target.
            return 1.f + u * u * ((kBack + 1.f) * u + kBack);
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                float s = 2.f * t;
                return 0.5f * s * s * ((kBackInOut + 1.f) * s - kBackInOut);
            }
            // Runs from -1 to 0 over the second half; t = 0.75 gives s = -0.5 and a result of
            // about 1.1.
            float s = 2.f * t - 2.f;
            return 0.5f * (s * s * ((kBackInOut + 1.f) * s + kBackInOut) + 2.f);
        }
    }
    return t;
}

bool easeFromName(std::string_view name, Ease& out) {
    for (const Named& n : kNames)
        if (name == n.name) {
            out = n.ease;
            return true;
        }
    return false;
}

const char* easeName(Ease ease) {
    for (const Named& n : kNames)
        if (n.ease == ease) return n.name;
    // A curve without a table row is reported as linear.
    return "linear";
}

void FieldTraits<Ease>::read(const FieldReader& r, Ease& v, LoadContext&) {
    if (!easeFromName(r.asString(), v)) r.fail("unknown easing curve \"" + r.asString() + "\"");
}

}  // namespace sl
