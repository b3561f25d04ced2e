// Picks the layout of the review prompt when it is shown: the portrait one on a screen taller than it is
// wide, else the landscape one. It never hides the other.
// Depends on: engine/core, engine/ui/ui_system.h.
#pragma once

#include "engine/core/component.h"

class RateUsOrientationManager : public sl::Component {
    SL_COMPONENT(RateUsOrientationManager, sl::Component)
public:
    sl::ObjectRef LandscapeDialog;
    sl::ObjectRef PortraitDialog;

protected:
    void onEnabled() override;
};
