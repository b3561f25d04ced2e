// What the "Quality" setting (0..1, the settings screen's slider) means to the renderer: below 1/3 low,
// below 2/3 medium, else high. Each level picks the sun's shadows, the edge smoothing and how far scenery
// is drawn. Edges: none at low and medium; at high multisampled, or smoothed by the post pass where the
// context has no multisampling or refuses it. A fresh install starts at the level the graphics it finds can carry.
// Depends on: graphics_info.h.
#pragma once

#include "render/graphics_info.h"

namespace sl {

enum class RenderQuality { Low, Medium, High };

struct QualityProfile {
    int shadowMapSize = 0;        // texels across the sun's shadow map; 0: no shadows
    float shadowRadius = 0.0f;    // metres of the world around the view that cast and take shadows
    float minCasterRadius = 0.0f; // scenery whose bounding sphere is smaller than this (metres) casts no
                                  // shadow: glass, frames, trim and small props, whose shadows are a few
                                  // texels but whose triangles fill much of the shadow pass. People always cast.
    int multisamples = 0;         // samples per pixel for the 3D view; 0: none
    bool postSmoothing = false;   // without multisampling (none asked, or the context has or allows none),
                                  // the edges are smoothed by a post pass
    float drawDistance = 0.0f;    // scenery farther than this is not drawn (people always are)
    int maxPointLights = 0;       // lamps and lit windows lighting the meshes around them
    bool trilinearTextures = false;  // textures blend their two nearest mip levels; false: the nearer one
                                     // only, half the texel reads (the most common pixel work there is)
};

// A non-finite setting reads as high, the slider's own default.
RenderQuality qualityFromSetting(float setting);
QualityProfile qualityProfile(RenderQuality quality);
// The setting a fresh install starts with: medium on a software rasteriser or a GLES context, else high.
float defaultQualitySetting(const GraphicsInfo& graphics);
const char* qualityName(RenderQuality quality);

}  // namespace sl
