#include "characters/start_firing.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"

SL_DEFINE_COMPONENT(StartFiring, sl::Component) {
    t.field("parent", &StartFiring::parent);
    t.field("mainCamTransform", &StartFiring::mainCamTransform);
    t.field("laserHandler", &StartFiring::laserHandler);
    t.method("StartLaser", &StartFiring::StartLaser);
    t.method("TurnOffLaser", &StartFiring::TurnOffLaser);
}

// The laser sight takes its aim afresh from the player's position. A character prefab cannot name the
// player's camera, so an unset one is the scene's main camera.
void StartFiring::StartLaser() {
    if (!mainCamTransform) mainCamTransform = world().findWithTag("MainCamera");
    if (sl::Component* laser = laserHandler.get()) laser->callMethod("ResetTarget");
}

void StartFiring::TurnOffLaser() {
    if (sl::Component* laser = laserHandler.get()) world().destroy(laser->gameObject());
}

void StartFiring::onUpdate() {
    sl::GameObject* camera = mainCamTransform.get();
    sl::GameObject* turned = parent.get();
    if (camera && turned) turned->transform().lookAt(camera->transform().position());
}
