/*
 * Turns the canvases' elements into the entries of a render frame. Canvases are walked bottom
 * first, and each enabled image, text or slider on an element is appended as it is met, so the
 * order of appending decides what covers what. Rects are worked out with Y up and flipped to the
 * frame's top-left origin just before they are appended. A scope component appends nothing and
 * fills in the frame's single scope record instead. The contributor object runs this walk for each
 * frame built while it is registered.
 */
#include "engine/ui/ui_draw.h"

#include "engine/ui/scope_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render_model/render_frame.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tree.h"

namespace sl {
namespace {

// The rect's top edge becomes its y: on a screen 720 high, a rect at y 100 and 50 tall starts at
// 720 - 150 = 570.
PixelRect toPixels(const ScreenRect& r, float screenHeight) {
    return {r.min.x, screenHeight - (r.min.y + r.size.y), r.size.x, r.size.y};
}

// A negative scale swaps the two mapped corners, so they are sorted again. Without that the size
// would be negative and addRect would drop the rect.
ScreenRect localToScreen(const UiLayout& layout, const LocalRect& local) {
    const glm::vec2 a = layout.toScreen.apply({local.x, local.y});
    const glm::vec2 b = layout.toScreen.apply({local.x + local.width, local.y + local.height});
    const glm::vec2 lo = glm::min(a, b);
    return {lo, glm::max(a, b) - lo};
}

sl::FillMethod fillOf(Image::FillMethod m) {
    switch (m) {
        case Image::FillMethod::Horizontal: return sl::FillMethod::Horizontal;
        case Image::FillMethod::Vertical: return sl::FillMethod::Vertical;
        case Image::FillMethod::Radial: return sl::FillMethod::Radial;
        case Image::FillMethod::None: break;
    }
    return sl::FillMethod::None;
}

// Relies on the enumerators running row by row, three to a row: BottomLeft is 6, so 6 % 3 = 0 is
// left and 6 / 3 = 2 is bottom. Reordering any of the three enums breaks this without a compile
// error.
void alignOf(Text::Alignment a, TextAlignH& h, TextAlignV& v) {
    const int i = static_cast<int>(a);
    h = static_cast<TextAlignH>(i % 3);  // Left, Center, Right
    v = static_cast<TextAlignV>(i / 3);  // Top, Middle, Bottom
}

void addRect(RenderFrame& frame, const ScreenRect& r, float screenHeight, glm::vec4 color) {
    if (color.a <= 0.f || r.size.x <= 0.f || r.size.y <= 0.f) return;
    UiRect u;
    u.rect = toPixels(r, screenHeight);
    u.color = color;
    frame.addUiRect(u);
}

void appendImage(RenderFrame& frame, const Image& image, const UiLayout& layout, const Button* button, float h) {
    UiRect u;
    // The tint multiplies alpha as well, so the visibility test has to come after it.
    u.color = image.color * (button ? button->currentTint() : glm::vec4(1.f));
    const ScreenRect r = layout.screenRect();
    if (u.color.a <= 0.f || r.size.x <= 0.f || r.size.y <= 0.f) return;
    u.rect = toPixels(r, h);
    // A sprite wins over the shape: image.shape and shapeParam are not read when one is set.
    if (!image.sprite.empty()) {
        u.shape = UiShape::Image;
        u.image = frame.imageId(image.sprite);
    } else {
        switch (image.shape) {
            case Image::Shape::Rect: u.shape = UiShape::Solid; break;
            case Image::Shape::Circle: u.shape = UiShape::Circle; break;
            case Image::Shape::Ring:
                u.shape = UiShape::Ring;
                u.shapeParam = image.shapeParam;
                break;
            case Image::Shape::RoundedRect:
                u.shape = UiShape::RoundedRect;
                // Scaled as a length, by the smaller axis: at scale (2, 3) a value of 10 becomes
                // 20. The ring's parameter above goes through unscaled.
                u.shapeParam = image.shapeParam * std::min(std::fabs(layout.toScreen.scale.x), std::fabs(layout.toScreen.scale.y));
                break;
        }
    }
    u.fill = fillOf(image.fillMethod);
    u.fillAmount = std::clamp(image.fillAmount, 0.f, 1.f);
    u.fillOrigin = static_cast<uint8_t>(image.fillOrigin == 0 ? 0 : 1);
    frame.addUiRect(u);
}

void appendText(RenderFrame& frame, const Text& text, const UiLayout& layout, float h) {
    if (text.text.empty() || text.color.a <= 0.f) return;
    UiText t;
    t.rect = toPixels(layout.screenRect(), h);
    t.color = text.color;
    // A fontSize of 24 at a vertical scale of 1.5 gives 36 pixels; fabs keeps the size positive
    // when the element is mirrored.
    t.pixelSize = text.fontSize * std::fabs(layout.toScreen.scale.y);
    alignOf(text.alignment, t.alignH, t.alignV);
    t.wrap = text.wrap;
    frame.addUiText(text.text, t);
}

// Appended back to front, so the handle lies over the fill and the fill over the track.
void appendSlider(RenderFrame& frame, const Slider& slider, const UiLayout& layout, float h) {
    addRect(frame, layout.screenRect(), h, slider.color);
    LocalRect fill, handle;
    slider.parts(layout.localMin(), layout.size, fill, handle);
    addRect(frame, localToScreen(layout, fill), h, slider.fillColor);
    addRect(frame, localToScreen(layout, handle), h, slider.handleColor);
}

}  // namespace

void appendUi(World& world, RenderFrame& frame) {
    // Reset before the early return, so a reused frame keeps no old scope when the world has no
    // UiSystem.
    frame.scope.enabled = false;  // on only while a scope element is shown
    UiSystem* ui = world.findSystem<UiSystem>();
    if (!ui) return;
    const float h = ui->screenSize().y;
    const glm::vec2 screen = ui->screenSize();
    for (Canvas* canvas : ui->canvasesInDrawOrder()) {
        // A modal layer dims everything drawn before it.
        if (canvas->modal) addRect(frame, ScreenRect{{0.f, 0.f}, screen}, h, canvas->dimColor);
        ui::walk(*canvas, [&](GameObject& object, const UiLayout& layout) {
            // The button needs a pass of its own: it may come after the image in the component
            // list, yet its tint must be known when the image is appended.
            const Button* button = nullptr;
            for (const auto& c : object.components()) {
                if (!c->isActiveAndEnabled()) continue;
                if (auto* b = dynamic_cast<const Button*>(c.get())) button = b;
            }
            for (const auto& c : object.components()) {
                if (!c->isActiveAndEnabled()) continue;
                if (auto* image = dynamic_cast<const Image*>(c.get())) appendImage(frame, *image, layout, button, h);
                else if (auto* text = dynamic_cast<const Text*>(c.get())) appendText(frame, *text, layout, h);
                else if (auto* slider = dynamic_cast<const Slider*>(c.get())) appendSlider(frame, *slider, layout, h);
                else if (auto* scope = dynamic_cast<const ScopeView*>(c.get())) {
                    // With several scopes shown, the last one in draw order sets the values.
                    frame.scope.enabled = true;
                    frame.scope.radiusFraction = scope->radiusFraction;
                    frame.scope.maskColor = scope->maskColor;
                    frame.scope.reticleColor = scope->reticleColor;
                    frame.scope.reticleWidthPixels = scope->reticleWidth;
                }
            }
        });
    }
}

UiDrawing::UiDrawing(World& world) : world_(world) { world.system<RenderScene>().addContributor(*this); }

UiDrawing::~UiDrawing() {
    if (RenderScene* scene = world_.findSystem<RenderScene>()) scene->removeContributor(*this);
}

void UiDrawing::addToFrame(World& world, RenderFrame& frame, ScreenSize) { appendUi(world, frame); }

}  // namespace sl
