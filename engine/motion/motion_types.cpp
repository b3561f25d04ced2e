/*
 * Touches each component's staticType() for its side effect; a new motion component needs its own
 * line here.
 */
#include "engine/motion/motion_types.h"

#include "engine/motion/animation.h"
#include "engine/motion/animator.h"
#include "engine/motion/path_mover.h"
#include "engine/motion/waypoint_path.h"

namespace sl {

void registerMotionTypes() {
    Animation::staticType();
    Animator::staticType();
    WaypointPath::staticType();
    PathMover::staticType();
}

}  // namespace sl
