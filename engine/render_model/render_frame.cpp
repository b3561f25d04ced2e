// RenderFrame: per-frame lists that keep their storage between frames.
#include "engine/render_model/render_frame.h"

namespace sl {

// The pools are emptied together with the lists that index them: a line, text or order entry left
// behind would point at storage the next frame refills.
void RenderFrame::clear() {
    cameras.clear();
    meshes.clear();
    models.clear();
    jointMatrices.clear();
    lines.clear();
    linePoints.clear();
    particles.clear();
    pointLights.clear();
    damageMarks.clear();
    uiRects.clear();
    uiTexts.clear();
    uiOrder.clear();
    textPool.clear();
}

uint32_t RenderFrame::addLine(const glm::vec3* points, uint32_t count, const LineStrip& style) {
    LineStrip line = style;
    // Taken before the insert, so it marks where this strip begins: with 5 points pooled, a
    // 3-point line gets firstPoint 5 and the pool grows to 8.
    line.firstPoint = static_cast<uint32_t>(linePoints.size());
    line.pointCount = count;
    // The source must not lie inside linePoints itself, as a vector cannot insert a range of its
    // own elements.
    linePoints.insert(linePoints.end(), points, points + count);
    lines.push_back(line);
    return static_cast<uint32_t>(lines.size() - 1);
}

void RenderFrame::addUiRect(const UiRect& rect) {
    // The index is the size before the push below; swapping the two lines would make it one too
    // high.
    uiOrder.push_back({UiItemKind::Rect, static_cast<uint32_t>(uiRects.size())});
    uiRects.push_back(rect);
}

void RenderFrame::addUiText(std::string_view text, const UiText& style) {
    UiText item = style;
    item.textOffset = static_cast<uint32_t>(textPool.size());
    item.textLength = static_cast<uint32_t>(text.size());
    textPool.append(text);
    uiOrder.push_back({UiItemKind::Text, static_cast<uint32_t>(uiTexts.size())});
    uiTexts.push_back(item);
}

ImageId RenderFrame::imageId(std::string_view name) {
    if (name.empty()) return 0;
    for (size_t i = 0; i < imageNames_.size(); ++i) {
        // Ids are position plus one, keeping 0 for no image. Entries are never removed, so an id
        // stays valid.
        if (imageNames_[i] == name) return static_cast<ImageId>(i + 1);
    }
    if (imageNames_.size() >= 0xFFFEu) return 0;  // table full: draw without an image rather than wrap around
    imageNames_.emplace_back(name);
    return static_cast<ImageId>(imageNames_.size());
}

std::string_view RenderFrame::imageName(ImageId id) const {
    if (id == 0 || id > imageNames_.size()) return {};
    return imageNames_[id - 1];
}

}  // namespace sl
