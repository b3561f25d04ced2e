/*
 * Registers the base drawing fields, colour and raycastTarget, by name.
 */
#include "engine/ui/graphic.h"

namespace sl {

SL_DEFINE_COMPONENT(Graphic, Component) {
    t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace sl
