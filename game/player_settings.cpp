/*
 * Reads and writes the control settings directly in the preference store, with no copy kept in
 * memory. Readers check what they get and fall back to a default, while the sensitivity setter
 * limits what goes in. The two slider functions are inverses of each other within the allowed
 * range.
 */
#include "game/player_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/preferences.h"

namespace {

// 0 or 1 as stored; anything else reads as the default.
bool flag(const char* key, bool fallback) {
    // Outside 0 and 1, so a missing key takes the same path to the fallback as a bad value.
    constexpr int kUnset = -1;
    const int v = sl::Preferences::store().getInt(key, kUnset);
    return v == 0 || v == 1 ? v == 1 : fallback;
}

}  // namespace

float PlayerSettings::lookSensitivity() {
    const float v = sl::Preferences::store().getFloat(kLookSensitivity, 1.f);
    return std::isfinite(v) && v >= kMinSensitivity && v <= kMaxSensitivity ? v : 1.f;
}

bool PlayerSettings::invertLook() { return flag(kInvertLook, false); }
bool PlayerSettings::leftHanded() { return flag(kLeftHanded, false); }
bool PlayerSettings::vibration() { return flag(kVibration, true); }

void PlayerSettings::setLookSensitivity(float factor) {
    // std::clamp would let NaN through, because its comparisons with NaN are false.
    if (!std::isfinite(factor)) factor = 1.f;
    sl::Preferences::store().setFloat(kLookSensitivity, std::clamp(factor, kMinSensitivity, kMaxSensitivity));
}

void PlayerSettings::setInvertLook(bool on) { sl::Preferences::store().setInt(kInvertLook, on ? 1 : 0); }
void PlayerSettings::setLeftHanded(bool on) { sl::Preferences::store().setInt(kLeftHanded, on ? 1 : 0); }
void PlayerSettings::setVibration(bool on) { sl::Preferences::store().setInt(kVibration, on ? 1 : 0); }

// Logarithmic, so the default sits in the middle: 0 gives 0.25, 0.5 gives 1, 1 gives 3 (two pieces).
float PlayerSettings::sensitivityFromSlider(float value) {
    const float v = std::clamp(std::isfinite(value) ? value : 0.5f, 0.f, 1.f);
    // The pieces meet at 1. A slider at 0.25 gives 0.25 * 4^0.5 = 0.5, and one at 0.75 gives
    // 3^0.5, about 1.73.
    return v <= 0.5f ? kMinSensitivity * std::pow(1.f / kMinSensitivity, v / 0.5f)
                     : std::pow(kMaxSensitivity, (v - 0.5f) / 0.5f);
}

float PlayerSettings::sliderFromSensitivity(float factor) {
    const float f = std::clamp(std::isfinite(factor) ? factor : 1.f, kMinSensitivity, kMaxSensitivity);
    // Undoes the matching piece: 0.5 gives 0.5 * ln 2 / ln 4 = 0.25.
    return f <= 1.f ? 0.5f * std::log(f / kMinSensitivity) / std::log(1.f / kMinSensitivity)
                    : 0.5f + 0.5f * std::log(f) / std::log(kMaxSensitivity);
}
