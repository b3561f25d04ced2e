// Checks a laid-out screen through the UI's own rectangles: every interactable element (an enabled button
// or slider) and every visible text on the canvases a player can reach (those not under a modal layer)
// must lie inside the screen and off every other one. A text counts by the box its glyphs cover, laid out
// with the game's own font exactly as the renderer lays it out. An element and its own children never
// count as overlapping, and neither do full-screen layers (the look area, backdrops).
// Depends on: engine/ui, render/font_atlas.h and text_layout.h (no GL).
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render_model/render_frame.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tree.h"
#include "render/font_atlas.h"
#include "render/text_layout.h"

namespace sl::test {

struct AuditItem {
    const GameObject* object = nullptr;
    std::string path;
    ScreenRect rect;  // pixels, origin bottom-left
};

inline std::string uiPath(const GameObject& object) {
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

// The box the glyphs of `text` cover on the screen, or an empty rect for no glyphs.
inline ScreenRect glyphBox(const FontAtlas& font, const Text& text, const UiLayout& layout, float screenHeight) {
    const ScreenRect r = layout.screenRect();
    UiText style;
    style.rect = {r.min.x, screenHeight - (r.min.y + r.size.y), r.size.x, r.size.y};
    style.pixelSize = text.fontSize * std::fabs(layout.toScreen.scale.y);
    const int a = static_cast<int>(text.alignment);
    style.alignH = static_cast<TextAlignH>(a % 3);
    style.alignV = static_cast<TextAlignV>(a / 3);
    style.wrap = text.wrap;
    std::vector<GlyphQuad> quads;
    TextLayout().layout(font, text.text, style, quads);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const GlyphQuad& q : quads) {
        if (q.x1 <= q.x0 || q.y1 <= q.y0) continue;  // a space
        x0 = std::min(x0, q.x0);
        y0 = std::min(y0, q.y0);
        x1 = std::max(x1, q.x1);
        y1 = std::max(y1, q.y1);
    }
    if (x1 < x0) return {};
    return {{x0, screenHeight - y1}, {x1 - x0, y1 - y0}};
}

// A control a finger can use: an interactable button, or any enabled pointer handler (a slider, a hold
// trigger such as FIRE) on an object with a graphic that takes pointers.
inline bool isInteractable(const GameObject& object) {
    if (const Button* b = object.getComponent<Button>(); b && b->isActiveAndEnabled()) return b->interactable;
    bool handler = false, target = false;
    for (const auto& c : object.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (dynamic_cast<const PointerHandler*>(c.get())) handler = true;
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget) target = true;
    }
    return handler && target;
}

// What a player can reach and read now.
inline std::vector<AuditItem> auditItems(World& world, const FontAtlas& font) {
    UiSystem& ui = world.system<UiSystem>();
    const glm::vec2 screen = ui.screenSize();
    std::vector<AuditItem> items;
    const std::vector<Canvas*> canvases = ui.canvasesInDrawOrder();
    for (size_t i = UiSystem::lowestReachable(canvases); i < canvases.size(); ++i) {
        const glm::vec2 area = canvases[i]->screenArea().size;  // the screen, or its safe area
        ui::walk(*canvases[i], [&](GameObject& object, const UiLayout& layout) {
            const ScreenRect r = layout.screenRect();
            // Full-screen layers take the whole screen (or all of their canvas) by design.
            if (r.size.x >= std::min(screen.x, area.x) * 0.95f && r.size.y >= std::min(screen.y, area.y) * 0.95f) return;
            const Text* text = object.getComponent<Text>();
            if (isInteractable(object)) {
                items.push_back({&object, uiPath(object), r});
            } else if (text && text->isActiveAndEnabled() && !text->text.empty() && text->color.a > 0.05f) {
                const ScreenRect box = glyphBox(font, *text, layout, screen.y);
                if (box.size.x > 0.f) items.push_back({&object, uiPath(object), box});
            }
        });
    }
    return items;
}

inline bool isAncestor(const GameObject& a, const GameObject& b) {
    for (const Transform* t = b.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &a) return true;
    return false;
}

// The rectangles the advertising banners take (drawn by the ads layer over everything): the standard
// banner at the top centre (320 x 50) and the big banner at the bottom right (300 x 250), in units of the
// 1280x720 reference scaled as an expanding canvas scales them.
enum class Banners { None, Top, BigBottomRight };

inline std::vector<AuditItem> bannerRects(glm::vec2 screen, Banners banners) {
    const float scale = std::min(screen.x / 1280.f, screen.y / 720.f);
    std::vector<AuditItem> out;
    if (banners == Banners::Top)
        out.push_back({nullptr, "the top banner", {{screen.x / 2 - 160 * scale, screen.y - 50 * scale}, {320 * scale, 50 * scale}}});
    if (banners == Banners::BigBottomRight)
        out.push_back({nullptr, "the big banner", {{screen.x - 300 * scale, 0.f}, {300 * scale, 250 * scale}}});
    return out;
}

// Every problem as one line; empty when the screen is laid out right.
inline std::vector<std::string> auditLayout(World& world, const FontAtlas& font, Banners banners = Banners::None) {
    const glm::vec2 screen = world.system<UiSystem>().screenSize();
    const std::vector<AuditItem> items = auditItems(world, font);
    std::vector<std::string> problems;
    constexpr float kSlack = 1.f;  // pixels: rounding, anti-aliased edges
    for (const AuditItem& banner : bannerRects(screen, banners)) {
        for (const AuditItem& item : items) {
            const float w = std::min(banner.rect.max().x, item.rect.max().x) - std::max(banner.rect.min.x, item.rect.min.x);
            const float h = std::min(banner.rect.max().y, item.rect.max().y) - std::max(banner.rect.min.y, item.rect.min.y);
            if (w > kSlack && h > kSlack) problems.push_back(item.path + " lies under " + banner.path);
        }
    }
    for (const AuditItem& item : items) {
        const ScreenRect& r = item.rect;
        if (r.min.x < -kSlack || r.min.y < -kSlack || r.max().x > screen.x + kSlack || r.max().y > screen.y + kSlack)
            problems.push_back(item.path + " leaves the screen");
    }
    // A control's own label stays on the control.
    UiSystem& ui = world.system<UiSystem>();
    for (const AuditItem& item : items) {
        if (!item.object->getComponent<Text>()) continue;
        for (const Transform* t = item.object->transform().parent(); t; t = t->parent()) {
            const GameObject& owner = t->gameObject();
            if (!isInteractable(owner)) continue;
            const ScreenRect o = ui.screenRectOf(owner);
            const ScreenRect& r = item.rect;
            if (r.min.x < o.min.x - kSlack || r.min.y < o.min.y - kSlack || r.max().x > o.max().x + kSlack ||
                r.max().y > o.max().y + kSlack)
                problems.push_back(item.path + " runs off its control");
            break;
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        for (size_t j = i + 1; j < items.size(); ++j) {
            const AuditItem& a = items[i];
            const AuditItem& b = items[j];
            if (isAncestor(*a.object, *b.object) || isAncestor(*b.object, *a.object)) continue;
            const float w = std::min(a.rect.max().x, b.rect.max().x) - std::max(a.rect.min.x, b.rect.min.x);
            const float h = std::min(a.rect.max().y, b.rect.max().y) - std::max(a.rect.min.y, b.rect.min.y);
            if (w > kSlack && h > kSlack) problems.push_back(a.path + " overlaps " + b.path);
        }
    }
    return problems;
}

// Items on canvases that lay out in the safe area but reach outside it (into a notch or rounded corner).
inline std::vector<std::string> auditSafeArea(World& world, const FontAtlas& font) {
    const ScreenRect safe = world.system<UiSystem>().safeArea();
    std::vector<std::string> problems;
    for (const AuditItem& item : auditItems(world, font)) {
        const Canvas* canvas = ui::rootCanvasOf(*item.object);
        if (!canvas || !canvas->safeArea) continue;
        const ScreenRect& r = item.rect;
        if (r.min.x < safe.min.x - 1.f || r.min.y < safe.min.y - 1.f || r.max().x > safe.max().x + 1.f ||
            r.max().y > safe.max().y + 1.f)
            problems.push_back(item.path + " reaches outside the safe area");
    }
    return problems;
}

// The game's font, baked as the renderer bakes it.
inline const FontAtlas& gameFont() {
    static FontAtlas font;
    static bool loaded = font.load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 64.0f, 1024, nullptr);
    (void)loaded;
    return font;
}

inline const glm::vec2 kLayoutScreens[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {2732, 2048}};

}  // namespace sl::test
