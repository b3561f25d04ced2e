#include "gameplay/drone.h"

SL_DEFINE_COMPONENT(Drone, sl::Component) {}
