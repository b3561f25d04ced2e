// Keeps a scrolling strip's elements inside its own rect: a descendant that draws something (has a
// graphic) and does not lie wholly inside the mask's rect is neither drawn nor takes pointers, and nor do
// its children. Elements without a graphic (containers such as the strip itself) only pass the mask on.
// Culling whole elements rather than cutting them keeps the renderer free of clip rects; a strip's cards
// appear once they are fully in view.
// Depends on: engine/core component.
#pragma once

#include "engine/core/component.h"

namespace sl {

class RectMask : public Component {
    SL_COMPONENT(RectMask, Component)
};

}  // namespace sl
