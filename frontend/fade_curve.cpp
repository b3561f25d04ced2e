/*
 * Evaluates a piecewise linear curve and reads its keys from a document, refusing keys whose time
 * goes backwards, since the lookup is a binary search.
 */
#include "frontend/fade_curve.h"

#include <algorithm>

float FadeCurve::evaluate(float t) const {
    if (keys.empty()) return 0.f;
    if (t <= keys.front().x) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    // The end checks leave t strictly between the first and last key, so `after` has a key before
    // it. For keys (0, 0) and (0.25, 1), t = 0.125 gives 0.5.
    auto after = std::upper_bound(keys.begin(), keys.end(), t, [](float time, const glm::vec2& k) { return time < k.x; });
    const glm::vec2& b = *after;
    const glm::vec2& a = *(after - 1);
    const float span = b.x - a.x;
    if (span <= 0.f) return b.y;
    return a.y + (b.y - a.y) * ((t - a.x) / span);
}

void sl::FieldTraits<FadeCurve>::read(const FieldReader& r, FadeCurve& v, LoadContext&) {
    if (!r.isArray()) r.fail("a curve is an array of [time, value] keys");
    v.keys.clear();
    for (size_t i = 0; i < r.size(); ++i) {
        const glm::vec2 key = r.at(i).asVec2();
        // Equal times pass and make a step, where the later key's value applies from that time on.
        if (!v.keys.empty() && key.x < v.keys.back().x) r.at(i).fail("curve keys must be in increasing time");
        v.keys.push_back(key);
    }
}
