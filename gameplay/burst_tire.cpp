#include "gameplay/burst_tire.h"

SL_DEFINE_COMPONENT(BurstTire, sl::Component) {}

void BurstTire::HitTire() {
    ++hits;
    isBurst = true;
}
