// Makes the motion components known to scene documents by name ("Animation", "Animator",
// "WaypointPath", "PathMover"). A component type registers itself the first time it is used, so a
// program that loads documents naming them calls this once at start-up.
// Depends on: nothing (the types are touched in motion_types.cpp).
#pragma once

namespace sl {

void registerMotionTypes();

}  // namespace sl
