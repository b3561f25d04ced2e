// Makes the physics components known to scene documents by name ("BoxCollider", "SphereCollider",
// "CapsuleCollider", "MeshCollider", "Rigidbody"). A component type registers itself the first time it
// is used, so a program that loads documents naming them calls this once at start-up.
// Depends on: the collider and rigidbody headers.
#pragma once

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace sl {

inline void registerPhysicsComponents() {
    BoxCollider::staticType();
    SphereCollider::staticType();
    CapsuleCollider::staticType();
    MeshCollider::staticType();
    Rigidbody::staticType();
}

}  // namespace sl
