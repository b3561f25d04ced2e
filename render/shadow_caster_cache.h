// Which of the sun's shadow casters can stay in a cached shadow map, and when that map must be drawn again.
// The still scenery's depth is rendered once into the cache; each frame the cache is copied and only what
// moves is drawn on top (people always; a rigid caster whose pose changed since the last frame), so the
// shadow pass costs a copy and a few small draws instead of every building's walls.
// The cache is drawn again when the shadow box moves or changes (the camera turned far enough, the sun,
// the quality), when a cached caster moved or went, and when casters drawn every frame have stood still for
// a while (a car that parked). A caster is known by a hash of its mesh and pose: the same mesh at the same
// place is the same caster, whichever object draws it.
// Internal to render/; plain logic, no GL.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

namespace sl {

// One caster of a frame: `slot` indexes the pass's own list (meshes or models).
struct ShadowCaster {
    uint64_t hash = 0;   // of its mesh and world pose (rigid casters only)
    uint32_t slot = 0;
    bool model = false;  // drawn by the model pass (else the mesh pass)
    bool rigid = true;   // false: skinned, moving every frame, never cached
    bool cached = false;  // set by ShadowCasterCache::plan: in the cached map (else drawn every frame)
};

// What the cached map depends on besides its casters.
struct ShadowCacheKey {
    glm::mat4 viewProjection{1.0f};
    int mapSize = 0;
    float minCasterRadius = 0.0f;
    uint32_t cullingMask = 0;
    bool operator==(const ShadowCacheKey& other) const;
};

class ShadowCasterCache {
public:
    // Frames a caster drawn every frame must stand still before the cache is drawn again with it.
    static constexpr int kSettleFrames = 30;

    // Marks each caster `cached` or not and says whether the cached map must be drawn again (with exactly
    // the casters marked cached) before it is used.
    bool plan(const ShadowCacheKey& key, std::vector<ShadowCaster>& casters);
    // The cached map is gone (released, or a frame drew without shadows over it): the next plan redraws it.
    void invalidate();

    static uint64_t hashOf(uint64_t meshKey, const glm::mat4& world, uint32_t extra);

private:
    bool valid_ = false;
    ShadowCacheKey key_;
    std::vector<uint64_t> cached_;    // sorted: the hashes drawn into the cached map
    std::vector<uint64_t> previous_;  // sorted: the last frame's rigid casters
    bool havePrevious_ = false;
    int settled_ = 0;
    std::vector<uint64_t> current_, scratch_;
};

}  // namespace sl
