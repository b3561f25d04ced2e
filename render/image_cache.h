// UI images by name: registered pixels, or PNG files loaded on first use from the image directory (the name
// as given, or with ".png" added). A name that cannot be found is reported once and then drawn as its plain
// tint. Internal to render/. Depends on: GL, stb_image.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "render/gl.h"

namespace sl {

class ImageCache {
public:
    void setDirectory(std::string directory) { directory_ = std::move(directory); }
    // Replaces any image of that name. Pixels are RGBA, rows top to bottom.
    void registerImage(const std::string& name, int width, int height, const uint8_t* rgba);
    // The texture for a name, or 0 when there is none.
    GLuint texture(std::string_view name);
    void release();

private:
    struct Entry {
        GLuint texture = 0;
        int width = 0, height = 0;
    };
    static GLuint upload(int width, int height, const uint8_t* rgba);
    std::map<std::string, Entry, std::less<>> entries_;
    std::string directory_;
};

}  // namespace sl
