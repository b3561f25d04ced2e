// Something hanging that a shot knocks loose (fruit on a tree, a sign on a hook): the first hit lets it
// fall under gravity; later hits change nothing. Its body is the rigidbody on its object (one is added
// when there is none).
// Depends on: engine/core, engine/physics (rigidbody).
//
// Document fields: "fallen". Methods by name: "ApplyDamage" (a float, not used beyond starting the fall).
#pragma once

#include "engine/core/component.h"

class FallingFruit : public sl::Component {
    SL_COMPONENT(FallingFruit, sl::Component)
public:
    bool fallen = false;

    void ApplyDamage(float damage);
};
