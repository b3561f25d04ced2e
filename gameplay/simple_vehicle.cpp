#include "gameplay/simple_vehicle.h"

SL_DEFINE_COMPONENT(SimpleVehicle, sl::Component) {}
