#include "gameplay/explosive_object.h"

SL_DEFINE_COMPONENT(ExplosiveObject, sl::Component) {}
