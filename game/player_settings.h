// The player's control settings, stored in the preference store beside the volumes: look sensitivity
// ("LookSensitivity", a float factor on how far a drag or a stick turns the view, 0.25 to 3, default 1),
// invert vertical look ("InvertLook", 0 or 1, default 0), a left-handed HUD with FIRE and the zoom slider
// on the left ("LeftHanded", 0 or 1, default 0) and vibration ("Vibration", 0 or 1, default 1). A value
// of another type or outside its range (a damaged or hand-edited store) reads as the default; the stored
// value is left as it is until the player changes the setting.
// Depends on: engine/core/preferences.h.
#pragma once

class PlayerSettings {
public:
    static constexpr const char* kLookSensitivity = "LookSensitivity";
    static constexpr const char* kInvertLook = "InvertLook";
    static constexpr const char* kLeftHanded = "LeftHanded";
    static constexpr const char* kVibration = "Vibration";
    static constexpr float kMinSensitivity = 0.25f;
    static constexpr float kMaxSensitivity = 3.f;

    static float lookSensitivity();
    static bool invertLook();
    static bool leftHanded();
    static bool vibration();

    // The sensitivity is clamped into its range; each setter saves at the end of the frame as every writer.
    static void setLookSensitivity(float factor);
    static void setInvertLook(bool on);
    static void setLeftHanded(bool on);
    static void setVibration(bool on);

    // A slider's 0..1 as a sensitivity and back (0.5 is the default 1).
    static float sensitivityFromSlider(float value);
    static float sliderFromSensitivity(float factor);
};
