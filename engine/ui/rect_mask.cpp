/*
 * Registers a marker component that has no fields or behaviour itself.
 */
#include "engine/ui/rect_mask.h"

namespace sl {

SL_DEFINE_COMPONENT(RectMask, Component) {}

}  // namespace sl
