// Where a looping clip's playhead stands within one pass.
// Depends on: <cmath>.
#pragma once

#include <cmath>

namespace sl {

// std::fmod(x, m) for m > 0, without the library call when x is in [0, 2m): there fmod is x itself or
// x - m, and x - m is exact (x is within a factor of two of m), so the bits are the library's.
inline float wrapOnce(float x, float m) {
    if (x >= 0.0f && x < m) return x;
    if (x >= m && x < 2.0f * m) return x - m;
    return std::fmod(x, m);
}

// A clip time brought into [0, length) as std::fmod(std::fmod(t, length) + length, length) does it, to
// the bit; a playhead that keeps running costs one fmod a frame instead of two.
inline float loopClipTime(float t, float length) { return wrapOnce(wrapOnce(t, length) + length, length); }

}  // namespace sl
