// The laser sight of a character that aims at the player: keeps `parent` turned toward the player's
// camera every frame, and switches the laser on (the laser resets its target) or off (its object goes).
// Document fields: "parent" (an object), "mainCamTransform" (an object), "laserHandler" (the laser sight's
// component). By-name methods: StartLaser, TurnOffLaser.
// Depends on: engine/core/component.h.
#pragma once

#include "engine/core/component.h"

class StartFiring : public sl::Component {
    SL_COMPONENT(StartFiring, sl::Component)
public:
    sl::ObjectRef parent;
    sl::ObjectRef mainCamTransform;
    sl::Ref<sl::Component> laserHandler;

    void StartLaser();
    void TurnOffLaser();

protected:
    void onUpdate() override;
};
