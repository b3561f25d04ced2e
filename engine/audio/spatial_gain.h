// The mixer's gain laws: distance attenuation for 3-D voices and the stereo balance of a pan.
// Depends on: the standard library only.
//
// Distance (d, clamped at the minimum distance from below):
//   logarithmic: minDistance / d, the inverse-distance law; beyond maxDistance it stays at the value it
//                had there (a far sound does not fall silent, it stops getting quieter).
//   linear:      1 at minDistance or closer, falling in a straight line to 0 at maxDistance and beyond.
// Pan: -1 is full left, 0 centre, 1 full right. A balance law: the centre plays both sides at full gain
// (so a 2-D sound is heard at exactly its volume) and a pan towards one side lowers the other.
#pragma once

#include <cstdint>

namespace sl {

enum class Rolloff : uint8_t { Logarithmic, Linear };

struct StereoGain {
    float left = 1.0f;
    float right = 1.0f;
};

float distanceGain(float distance, float minDistance, float maxDistance, Rolloff rolloff);
StereoGain panGain(float pan);

}  // namespace sl
