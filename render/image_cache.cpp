// ImageCache: stb_image decodes, GL stores; misses are remembered so a missing file is read once.
#include "render/image_cache.h"

#include <stb_image.h>

#include "render/render_log.h"

namespace sl {

// Maps image names to GL textures, filling the map from pixels handed over by the caller or from
// files decoded on first request. Both routes go through upload(), which makes a mipmapped,
// edge-clamped texture and leaves unit state with no 2D texture bound. A stored texture of 0 marks
// a name without an image, so texture() answers it without going back to disk until the name is
// registered or the cache released.
GLuint ImageCache::upload(int width, int height, const uint8_t* rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void ImageCache::registerImage(const std::string& name, int width, int height, const uint8_t* rgba) {
    Entry& entry = entries_[name];
    // The old texture name dies here, so callers should ask texture() again rather than hold on to
    // it.
    if (entry.texture != 0) glDeleteTextures(1, &entry.texture);
    // An empty size or null pixels stores 0, which hides any file of that name as well.
    entry.texture = width > 0 && height > 0 && rgba ? upload(width, height, rgba) : 0;
    entry.width = width;
    entry.height = height;
}

GLuint ImageCache::texture(std::string_view name) {
    if (name.empty()) return 0;
    const auto found = entries_.find(name);
    if (found != entries_.end()) return found->second.texture;

    Entry entry;
    if (!directory_.empty()) {
        // For "icon" this tries "icon" and then "icon.png" in the directory; the first that
        // decodes wins.
        for (const std::string& path : {directory_ + "/" + std::string(name), directory_ + "/" + std::string(name) + ".png"}) {
            int width = 0, height = 0, channels = 0;
            // The final 4 makes stb_image expand to RGBA whatever the file holds, matching
            // upload(); channels receives the file's own count and is not used.
            stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
            if (!pixels) continue;
            entry.texture = upload(width, height, pixels);
            entry.width = width;
            entry.height = height;
            stbi_image_free(pixels);
            break;
        }
    }
    if (entry.texture == 0) renderLog("image not found: " + std::string(name));
    // Stored even when nothing was found, which is what keeps the log line to one per name.
    return entries_.emplace(std::string(name), entry).first->second.texture;
}

void ImageCache::release() {
    for (auto& [name, entry] : entries_) {
        if (entry.texture != 0) glDeleteTextures(1, &entry.texture);
    }
    // Forgets the misses too, so later requests look at the directory again.
    entries_.clear();
}

}  // namespace sl
