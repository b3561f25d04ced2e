// Counters of the last drawn frame, for the developer overlay and the benchmarks.
#pragma once

namespace sl {

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;  // drawn, summed over cameras (after layer and frustum culling)
    int culledInstances = 0;
    int lineStrips = 0;
    int particles = 0;
    int uiItems = 0;
    int cameras = 0;
    int multisamples = 0;       // samples per pixel the 3D view was drawn with (0: one)
    bool smoothedByPass = false;  // the 3D view's edges were smoothed by the post pass instead
    int shadowCacheRedraws = 0;   // times the still casters' cached shadow map was drawn again
    int shadowMovingCasters = 0;  // casters drawn over the cached shadow map (people, what moved)
    double cpuMilliseconds = 0.0;  // time spent in Renderer::draw on the CPU
};

}  // namespace sl
