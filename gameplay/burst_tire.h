// A getaway car's shootable tyre. HitTire (a bullet struck it) stops the car's mover and turns every wheel
// collider off, so no second tyre can be hit. A plain car then has crashed: OnEnemyCarAccident (the level
// is won). A car whose criminal escapes opens its door 5 s later and the criminal runs (isCharacterEscaped);
// a gang car shows its gang 2 s later (isGang).
// Depends on: engine/core (component, event), engine/motion (path mover, animation), gameplay/simple_vehicle.h,
// characters/character_behaviour.h, kit/shot_targets.h.
//
// Document fields: "simpleVehicleController", "sMToBeStop", "isGang", "isCharacterEscaped", "carDoorAnim",
// "enemyChar", "gang", "indication". Methods by name: "HitTire".
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/motion/animation.h"
#include "engine/motion/path_mover.h"
#include "kit/shot_targets.h"

class CharacterBehaviour;
class SimpleVehicle;

class BurstTire : public sl::Component, public TireShotTarget {
    SL_COMPONENT(BurstTire, sl::Component)
public:
    static inline sl::Event<> OnEnemyCarAccident;

    sl::Ref<SimpleVehicle> simpleVehicleController;
    sl::Ref<sl::PathMover> sMToBeStop;
    bool isGang = false;
    bool isCharacterEscaped = false;
    sl::Ref<sl::Animation> carDoorAnim;      // optional
    sl::Ref<CharacterBehaviour> enemyChar;   // optional: the criminal in the car
    sl::ObjectRef gang;
    sl::ObjectRef indication;

    void HitTire() override;

private:
    sl::Routine FurtherMechanism();
};
