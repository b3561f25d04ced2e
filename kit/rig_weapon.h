// The part of a weapon that the rig itself reads: whether it may zoom and the field of view it zooms to,
// its slot in the weapon list, and the call the list makes when it selects it. The game's weapon derives
// from it; the rig never needs to know more about it.
// Depends on: engine/core/component.h.
//
// Document fields: "canZoom" (true), "zoomFOV" (55, degrees), "weaponNumber" (0), "haveWeapon" (true),
// "cycleSelect" (true), "droppable" (true), "addsToTotalWeaps" (true).
#pragma once

#include "engine/core/component.h"

class RigWeapon : public sl::Component {
    SL_COMPONENT(RigWeapon, sl::Component)
public:
    bool canZoom = true;
    float zoomFOV = 55.f;
    int weaponNumber = 0;
    bool haveWeapon = true;
    bool cycleSelect = true;
    bool droppable = true;
    bool addsToTotalWeaps = true;

    // Called by the weapon list each time it selects this weapon (its object is active by then).
    virtual void InitializeWeapon() {}
};
