/*
 * Counts scaled time while enabled and destroys its own object once the count reaches
 * bodyStayTime.
 */
#include "kit/remove_body.h"

#include "engine/core/world.h"

SL_DEFINE_COMPONENT(RemoveBody, sl::Component) { t.field("bodyStayTime", &RemoveBody::bodyStayTime); }

void RemoveBody::beginRemoval(float stayTime) {
    bodyStayTime = stayTime;
    // Reset here too, so restarting does not depend on setEnabled() reaching onEnabled().
    elapsed_ = 0;
    setEnabled(true);
}

void RemoveBody::onEnabled() { elapsed_ = 0; }

void RemoveBody::onUpdate() {
    if (bodyStayTime < 0.f || gameObject().isDestroyed()) return;
    elapsed_ += world().clock().deltaTime();
    if (elapsed_ >= bodyStayTime) world().destroy(gameObject());
}
