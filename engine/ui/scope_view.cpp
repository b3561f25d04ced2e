/*
 * Binds the scope's four settings to their document names; the component holds only this data.
 */
#include "engine/ui/scope_view.h"

namespace sl {

SL_DEFINE_COMPONENT(ScopeView, Component) {
    t.field("radiusFraction", &ScopeView::radiusFraction)
        .field("maskColor", &ScopeView::maskColor)
        .field("reticleColor", &ScopeView::reticleColor)
        .field("reticleWidth", &ScopeView::reticleWidth);
}

}  // namespace sl
