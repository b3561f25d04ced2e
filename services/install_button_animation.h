// Makes a button pulse: its scale swings between about 0.9 and 1.0 by 0.01 a frame, starting by
// shrinking; back to 1 when disabled. IconAds pulses the same way.
// Depends on: engine/core.
#pragma once

#include "engine/core/component.h"

class InstallButtonAnimation : public sl::Component {
    SL_COMPONENT(InstallButtonAnimation, sl::Component)
public:
    float scale = 1.f;
    bool tempFlag = false;

    // One frame of the pulse; returns the new scale.
    static float pulse(float& scale, bool& tempFlag);

protected:
    void onUpdate() override;
    void onDisabled() override;
};
