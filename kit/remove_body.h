// Takes a corpse (or a dropped weapon) away a while after a death: while enabled it counts bodyStayTime
// seconds of scaled time and then destroys its object. Disabled, the count holds; enabling it again (or
// beginRemoval) starts the count over. A negative stay time keeps the body for good.
// Depends on: engine/core/component.h.
//
// Document fields: "bodyStayTime" (5 s).
#pragma once

#include "engine/core/component.h"

class RemoveBody : public sl::Component {
    SL_COMPONENT(RemoveBody, sl::Component)
public:
    float bodyStayTime = 5.f;

    // Enables the component with a stay time of `stayTime` seconds from now.
    void beginRemoval(float stayTime);
    double elapsed() const { return elapsed_; }

protected:
    void onEnabled() override;
    void onUpdate() override;

private:
    double elapsed_ = 0;
};
