// RenderQuality: the setting's thresholds and what each level draws.
#include "render/render_quality.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace sl {

namespace {
// Bounding radius (metres) under which scenery casts no shadow at medium: props and details under about
// a metre across.
constexpr float kMediumMinCasterRadius = 0.5f;
}  // namespace

RenderQuality qualityFromSetting(float setting) {
    if (!std::isfinite(setting)) return RenderQuality::High;
    if (setting < 1.0f / 3.0f) return RenderQuality::Low;
    if (setting < 2.0f / 3.0f) return RenderQuality::Medium;
    return RenderQuality::High;
}

QualityProfile qualityProfile(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low: return {0, 0.0f, 0.0f, 0, false, 260.0f, 4, false};
        // No edge smoothing at medium: the quality software rasterisers start at, where the post pass would
        // cost about a third of a frame. A 768-texel shadow map (12 cm a texel across its 90 m): its clear,
        // depth pass and look-ups cost about a tenth of a courtyard frame less than 1024's, and its edges
        // barely differ at gameplay distances.
        case RenderQuality::Medium: return {768, 45.0f, kMediumMinCasterRadius, 0, false, 500.0f, 8, false};
        case RenderQuality::High: return {2048, 70.0f, 0.0f, 4, true, 100000.0f, 8, true};
    }
    return {};
}

float defaultQualitySetting(const GraphicsInfo& graphics) {
    std::string name = graphics.renderer;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                          name.find("swrast") != std::string::npos || name.find("swiftshader") != std::string::npos ||
                          name.find("software") != std::string::npos;
    return software || graphics.gles ? 0.5f : 1.0f;
}

const char* qualityName(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low: return "low";
        case RenderQuality::Medium: return "medium";
        case RenderQuality::High: return "high";
    }
    return "high";
}

}  // namespace sl
