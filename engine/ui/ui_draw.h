// The UI's part of a frame's drawing data: every visible image, text and slider (track, fill, handle) of
// the world's canvases, in draw order (canvases by sort order, then hierarchy order), with screen-pixel
// rects as the render frame wants them (origin top-left, Y down). Nothing fully transparent is appended.
// UiDrawing hooks appendUi into a world's RenderFrameBuilder (as a frame contributor), so whoever builds
// frames for that world (the window, a screenshot run) gets the UI without knowing about it.
// Depends on: engine/render_model/render_scene.h (the contributor hook), render_frame.h (plain data),
// ui_system.h.
#pragma once

#include "engine/render_model/render_scene.h"

namespace sl {

class World;
class RenderFrame;

// Appends to frame.uiRects / uiTexts / uiOrder; call once per frame after the frame was cleared (or after
// the other UI-free parts were added). Does nothing for a world without a UiSystem.
void appendUi(World& world, RenderFrame& frame);

// While it lives, every frame built for `world` ends with its UI (after the 3-D part and any contributor
// registered before it). Destroy it before the world.
class UiDrawing final : public RenderFrameContributor {
public:
    explicit UiDrawing(World& world);
    ~UiDrawing() override;
    UiDrawing(const UiDrawing&) = delete;
    UiDrawing& operator=(const UiDrawing&) = delete;

    void addToFrame(World& world, RenderFrame& frame, ScreenSize screen) override;

private:
    World& world_;
};

}  // namespace sl
