/*
 * Stores anchors, pivot, offset and size, and answers geometry questions from them. Nothing
 * computed is cached: each query asks ui::layoutOf for the layout again, so a changed field needs
 * no refresh call. When there is no layout, each query returns its own fallback.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"
#include "engine/ui/ui_tree.h"

namespace sl {

SL_DEFINE_COMPONENT(RectTransform, Component) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

// The pivot is kept: with no offset and no size delta the rect fills the parent for any pivot,
// which then only decides the point that scaling is about.
void RectTransform::stretchToParent() {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    anchoredPosition = {0.f, 0.f};
    sizeDelta = {0.f, 0.f};
}

void RectTransform::place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivotAt) {
    anchorMin = anchorMax = anchor;
    pivot = pivotAt;
    anchoredPosition = position;
    sizeDelta = size;
}

LocalRect RectTransform::rect() const {
    UiLayout layout;
    // For example, a sizeDelta of 100 x 50 with a centred pivot gives {-50, -25, 100, 50}.
    if (!ui::layoutOf(gameObject(), layout)) {
        // Not on a canvas: what the rect would be inside a parent of no size.
        return {-sizeDelta.x * pivot.x, -sizeDelta.y * pivot.y, sizeDelta.x, sizeDelta.y};
    }
    const glm::vec2 lo = layout.localMin();
    return {lo.x, lo.y, layout.size.x, layout.size.y};
}

ScreenRect RectTransform::screenRect() const {
    UiLayout layout;
    if (!ui::layoutOf(gameObject(), layout)) return {};
    return layout.screenRect();
}

bool RectTransform::screenToLocal(glm::vec2 screenPoint, glm::vec2& local) const {
    UiLayout layout;
    if (!ui::layoutOf(gameObject(), layout) || !layout.toScreen.invertible()) return false;
    local = layout.toScreen.inverse(screenPoint);
    return true;
}

glm::vec2 RectTransform::localToScreen(glm::vec2 local) const {
    UiLayout layout;
    // The point comes back unconverted here, so the caller can't tell this case from a real
    // result.
    if (!ui::layoutOf(gameObject(), layout)) return local;
    return layout.toScreen.apply(local);
}

bool RectTransform::containsScreenPoint(glm::vec2 screenPoint) const {
    UiLayout layout;
    return ui::layoutOf(gameObject(), layout) && layout.screenRect().contains(screenPoint);
}

Canvas* RectTransform::canvas() const { return ui::rootCanvasOf(gameObject()); }

}  // namespace sl
