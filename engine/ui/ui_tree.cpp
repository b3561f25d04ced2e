/*
 * Finds the canvas an element belongs to and works out its rectangle by composing layouts from
 * that canvas downwards. rootCanvasOf picks the starting point, canvasLayout gives the first
 * layout, and childLayout derives each further level from the one above it. layoutOf joins them
 * for a single element, while the header's walk uses the same layout functions for a whole tree
 * and the predicates here to skip or clip objects. Nothing is cached, so each call reads the
 * hierarchy as it stands.
 */
#include "engine/ui/ui_tree.h"

#include <array>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"

namespace sl::ui {

Canvas* rootCanvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (Canvas* c = t->gameObject().getComponent<Canvas>(); c && c->isActiveAndEnabled()) {
            // The climb goes on after a match and overwrites it, so among nested canvases without
            // overrideSorting the outermost one wins.
            found = c;
            if (c->overrideSorting) break;  // a layer of its own
        }
    }
    return found;
}

bool isOwnLayer(const GameObject& object) {
    const Canvas* c = object.getComponent<Canvas>();
    return c && c->overrideSorting && c->isActiveAndEnabled();
}

bool isMask(const GameObject& object) {
    const RectMask* m = object.getComponent<RectMask>();
    return m && m->isActiveAndEnabled();
}

bool hasGraphic(const GameObject& object) {
    for (const auto& c : object.components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->isActiveAndEnabled()) return true;
    return false;
}

bool insideMask(const ScreenRect& r, const ScreenRect& mask) {
    constexpr float kSlack = 0.5f;  // pixels of rounding
    return r.min.x >= mask.min.x - kSlack && r.min.y >= mask.min.y - kSlack && r.max().x <= mask.max().x + kSlack &&
           r.max().y <= mask.max().y + kSlack;
}

UiLayout canvasLayout(const Canvas& canvas) {
    const float s = canvas.scale();
    UiLayout layout;
    layout.size = canvas.size();
    if (const auto* rt = canvas.gameObject().getComponent<RectTransform>()) layout.pivot = rt->pivot;
    layout.toScreen = {canvas.screenArea().min + layout.size * layout.pivot * s, glm::vec2(s)};
    return layout;
}

UiLayout childLayout(const UiLayout& parent, const GameObject& child) {
    // An object without a rect fills its parent.
    glm::vec2 anchorMin{0.f}, anchorMax{1.f}, pivot{0.5f}, anchoredPosition{0.f}, sizeDelta{0.f};
    if (const RectTransform* rt = child.getComponent<RectTransform>()) {
        anchorMin = rt->anchorMin;
        anchorMax = rt->anchorMax;
        pivot = rt->pivot;
        anchoredPosition = rt->anchoredPosition;
        sizeDelta = rt->sizeDelta;
    }
    const glm::vec2 span = parent.size * (anchorMax - anchorMin);
    // With a parent 200 wide, anchors 0 and 1 and pivot 0.5, span is 200 and the point lies 100
    // right of the parent's left edge; a sizeDelta of -20 then makes the child 180 wide around it.
    const glm::vec2 anchorPoint = parent.localMin() + parent.size * anchorMin + span * pivot;
    const glm::vec3& s3 = child.transform().localScale();

    UiLayout layout;
    layout.size = span + sizeDelta;
    layout.pivot = pivot;
    layout.toScreen = parent.toScreen.after(UiMap2D{anchorPoint + anchoredPosition, glm::vec2(s3.x, s3.y)});
    return layout;
}

bool layoutOf(const GameObject& object, UiLayout& out) {
    Canvas* canvas = rootCanvasOf(object);
    if (!canvas) return false;
    // The chain from the canvas object down to `object`; UI trees are shallow.
    std::array<const GameObject*, 64> chain{};
    size_t n = 0;
    // Collected leaf first and read back from the end, because a layout needs its parent's. The
    // canvas object is left out, since canvasLayout covers it.
    for (const Transform* t = &object.transform(); t && &t->gameObject() != &canvas->gameObject(); t = t->parent()) {
        // More than 64 levels fail with `out` untouched.
        if (n == chain.size()) return false;
        chain[n++] = &t->gameObject();
    }
    UiLayout layout = canvasLayout(*canvas);
    while (n > 0) layout = childLayout(layout, *chain[--n]);
    out = layout;
    return true;
}

}  // namespace sl::ui
