#include "gameplay/burst_tire.h"

SL_DEFINE_COMPONENT(BurstTire, sl::Component) {}
