/*
 * Both gains are worked out from the arguments alone, which are first forced into range.
 */
#include "engine/audio/spatial_gain.h"

#include <algorithm>

namespace sl {

float distanceGain(float distance, float minDistance, float maxDistance, Rolloff rolloff) {
    // The floor keeps the later division away from zero when minDistance is 0.
    const float nearest = std::max(minDistance, 1e-4f);
    const float farthest = std::max(maxDistance, nearest);
    const float d = std::max(distance, nearest);
    if (rolloff == Rolloff::Linear) {
        if (farthest <= nearest) return d <= nearest ? 1.0f : 0.0f;
        return std::clamp(1.0f - (d - nearest) / (farthest - nearest), 0.0f, 1.0f);
    }
    // With limits 2 and 10, distance 20 gives 2 / 10 = 0.2.
    return nearest / std::min(d, farthest);
}

StereoGain panGain(float pan) {
    const float p = std::clamp(pan, -1.0f, 1.0f);
    return {p > 0 ? 1.0f - p : 1.0f, p < 0 ? 1.0f + p : 1.0f};
}

}  // namespace sl
