/*
 * Handles a shot tyre: the car stops at once, then one of three outcomes follows. An escaping
 * criminal or a gang is handled by a delayed routine, and any other car raises the accident event
 * immediately. The flags and object references are component fields, and a missing object just
 * skips its step.
 */
#include "gameplay/burst_tire.h"

#include "characters/character_behaviour.h"
#include "gameplay/simple_vehicle.h"

namespace {
constexpr double kDoorOpensAfter = 5.0;  // scaled seconds after the burst
constexpr double kGangShownAfter = 2.0;
}  // namespace

SL_DEFINE_COMPONENT(BurstTire, sl::Component) {
    t.field("simpleVehicleController", &BurstTire::simpleVehicleController);
    t.field("sMToBeStop", &BurstTire::sMToBeStop);
    t.field("isGang", &BurstTire::isGang);
    t.field("isCharacterEscaped", &BurstTire::isCharacterEscaped);
    t.field("carDoorAnim", &BurstTire::carDoorAnim);
    t.field("enemyChar", &BurstTire::enemyChar);
    t.field("gang", &BurstTire::gang);
    t.field("indication", &BurstTire::indication);
    t.method("HitTire", &BurstTire::HitTire);
}

void BurstTire::HitTire() {
    if (sl::PathMover* mover = sMToBeStop.get()) mover->stop();
    if (SimpleVehicle* car = simpleVehicleController.get()) car->TurnOffColliders();
    // These two cases return before the accident event below, so its subscribers are not told of
    // them.
    if (isCharacterEscaped || isGang) {
        startRoutine("FurtherMechanism", FurtherMechanism());
        return;
    }
    if (OnEnemyCarAccident.hasSubscribers()) OnEnemyCarAccident.raise();
}

sl::Routine BurstTire::FurtherMechanism() {
    // Tested first, so with both flags set the escape runs and the gang stays as it is.
    if (isCharacterEscaped) {
        co_await sl::waitSeconds(kDoorOpensAfter);
        if (sl::Animation* door = carDoorAnim.get()) door->play("CriminalCarDoorOpenAnim");
        // The criminal is alerted in the same step as the door animation starts, without waiting
        // for it to finish.
        if (CharacterBehaviour* criminal = enemyChar.get()) criminal->onAlert();
        // Ends here to keep the escape out of the gang swap below.
        co_return;
    }
    co_await sl::waitSeconds(kGangShownAfter);
    // The single character is hidden and the gang shown in the same step, with no wait between
    // them; the marker goes too.
    if (CharacterBehaviour* criminal = enemyChar.get()) criminal->gameObject().setActive(false);
    if (sl::GameObject* g = gang.get()) g->setActive(true);
    if (sl::GameObject* marker = indication.get()) marker->setActive(false);
}
