// The part of a weapon that the rig itself reads: whether it may zoom and the field of view it zooms to,
// its slot in the weapon list, and the call the list makes when it selects it. The game's weapon derives
// from it; the rig never needs to know more about it.
// Depends on: engine/core/component.h, engine/audio (clip).
//
// Blocking: a weapon whose zoom is a block (zoomIsBlock, a melee weapon held up) takes blockDefense of
// the damage off a hit from the front (the dot product of the player's forward and the direction to the
// attacker above blockCoverage), unless it only blocks blows (onlyBlockMelee) and the hit is a shot, or it
// fired within its fire interval.
// Document fields: "canZoom" (true), "zoomFOV" (55, degrees), "weaponNumber" (0), "haveWeapon" (true),
// "cycleSelect" (true), "droppable" (true), "addsToTotalWeaps" (true), "zoomIsBlock" (false),
// "blockDefense" (0, 0..1), "blockCoverage" (0.5), "onlyBlockMelee" (false), "blockSound".
#pragma once

#include "engine/audio/audio_clip.h"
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

    bool zoomIsBlock = false;
    float blockDefense = 0.f;
    float blockCoverage = 0.5f;
    bool onlyBlockMelee = false;
    sl::ClipPtr blockSound;

    // A melee weapon, or one swinging a blow now (no hit marker, back-stabs count).
    virtual bool isMelee() const { return false; }
    // Whether it fired within its fire interval before `now` (scaled seconds): such a weapon is not held
    // up to block.
    virtual bool firedWithinInterval(double now) const { return false; }

    // Called by the weapon list each time it selects this weapon (its object is active by then).
    virtual void InitializeWeapon() {}
};
