// Screenshot: glReadPixels counts rows from the bottom, PNG from the top: flip while copying.
#include "render/screenshot.h"

#include <cstring>

#include <stb_image_write.h>

#include "render/gl.h"

namespace sl {

// Reads the default framebuffer into an RGBA image with the top row first, and writes such images
// as PNG. saveScreenshot chains the two; an empty size gives an empty image, which writePng
// refuses by returning false.
glm::u8vec4 PixelImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = rgba.data() + (static_cast<size_t>(y) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

PixelImage readFramebuffer(ScreenSize size) {
    PixelImage image;
    if (size.width <= 0 || size.height <= 0) return image;
    image.width = size.width;
    image.height = size.height;
    const size_t row = static_cast<size_t>(size.width) * 4;
    std::vector<uint8_t> bottomUp(row * size.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows must be packed without padding to fit the buffer: 3 pixels take 12 bytes, which an
    // alignment of 8 would stretch to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    // With height 3, output row 0 comes from source row 2.
    for (int y = 0; y < size.height; ++y) {
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(size.height - 1 - y) * row, row);
    }
    return image;
}

bool writePng(const std::string& path, const PixelImage& image) {
    if (image.width <= 0 || image.height <= 0) return false;
    // The framebuffer's alpha is not the picture's: write it opaque.
    std::vector<uint8_t> opaque = image.rgba;
    for (size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, opaque.data(), image.width * 4) != 0;
}

bool saveScreenshot(const std::string& path, ScreenSize size) { return writePng(path, readFramebuffer(size)); }

}  // namespace sl
