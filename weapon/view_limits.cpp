/*
 * Only registers the four limits as document fields, with no behaviour.
 */
#include "weapon/view_limits.h"

SL_DEFINE_COMPONENT(ViewLimits, sl::Component) {
    t.field("minX", &ViewLimits::minX);
    t.field("maxX", &ViewLimits::maxX);
    t.field("minY", &ViewLimits::minY);
    t.field("maxY", &ViewLimits::maxY);
}
