// Reading the default framebuffer back, and writing PNGs (stb_image_write). Read before swapping buffers:
// the back buffer holds the frame just drawn.
// Depends on: GL and stb inside the .cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render_model/camera_math.h"

namespace sl {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom

    // The pixel at (x, y), origin top-left; transparent black outside the image.
    glm::u8vec4 at(int x, int y) const;
};

// The current framebuffer's pixels, flipped so the first row is the top of the screen.
PixelImage readFramebuffer(ScreenSize size);
bool writePng(const std::string& path, const PixelImage& image);
// Both in one: read the framebuffer of this size and write it to `path`.
bool saveScreenshot(const std::string& path, ScreenSize size);

}  // namespace sl
