// Walks a world's rendering registry and fills a RenderFrame: the enabled cameras, mesh renderers, line
// renderers and particle systems, the sun (the first enabled directional light), sky, ambient light and fog
// from the render settings (the frame's defaults without one), the damage marks as seen from the main
// camera, and then whatever the registered contributors add (the UI's rects, texts and scope overlay).
// Depends on: engine/core world, render_scene.h and the rendering components.
#pragma once

#include "engine/render_model/camera_math.h"
#include "engine/render_model/render_frame.h"

namespace sl {

class World;

class RenderFrameBuilder {
public:
    // Clears `frame` and fills it; also tells the world's cameras the screen size.
    void build(World& world, RenderFrame& frame, ScreenSize screen);
};

}  // namespace sl
