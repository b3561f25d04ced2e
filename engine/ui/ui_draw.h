// The UI's part of a frame's drawing data: every visible image, text and slider (track, fill, handle) of
// the world's canvases, in draw order (canvases by sort order, then hierarchy order), with screen-pixel
// rects as the render frame wants them (origin top-left, Y down). Nothing fully transparent is appended.
// Depends on: engine/render_model/render_frame.h (plain data), ui_system.h.
#pragma once

namespace sl {

class World;
class RenderFrame;

// Appends to frame.uiRects / uiTexts / uiOrder; call once per frame after the frame was cleared (or after
// the other UI-free parts were added). Does nothing for a world without a UiSystem.
void appendUi(World& world, RenderFrame& frame);

}  // namespace sl
