// ShadowCasterCache: the still casters' bookkeeping.
#include "render/shadow_caster_cache.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace sl {

bool ShadowCacheKey::operator==(const ShadowCacheKey& other) const {
    return viewProjection == other.viewProjection && mapSize == other.mapSize && minCasterRadius == other.minCasterRadius &&
           cullingMask == other.cullingMask;
}

uint64_t ShadowCasterCache::hashOf(uint64_t meshKey, const glm::mat4& world, uint32_t extra) {
    // FNV-1a over the mesh, the pose's bits and the extra word.
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    };
    mix(&meshKey, sizeof(meshKey));
    float pose[16];
    std::memcpy(pose, &world[0][0], sizeof(pose));
    mix(pose, sizeof(pose));
    mix(&extra, sizeof(extra));
    return hash;
}

void ShadowCasterCache::invalidate() { valid_ = false; }

bool ShadowCasterCache::plan(const ShadowCacheKey& key, std::vector<ShadowCaster>& casters) {
    current_.clear();
    for (const ShadowCaster& caster : casters)
        if (caster.rigid) current_.push_back(caster.hash);
    std::sort(current_.begin(), current_.end());

    // Redraw when the box changed or a cached caster is no longer where it was (moved, or gone).
    bool redraw = !valid_ || !(key == key_) || !std::includes(current_.begin(), current_.end(), cached_.begin(), cached_.end());
    if (!redraw) {
        // Casters drawn every frame that have all stood still since the last frame join the cache once they
        // have done so for a while.
        scratch_.clear();
        std::set_difference(current_.begin(), current_.end(), cached_.begin(), cached_.end(), std::back_inserter(scratch_));
        if (!scratch_.empty() && std::includes(previous_.begin(), previous_.end(), scratch_.begin(), scratch_.end())) {
            if (++settled_ >= kSettleFrames) redraw = true;
        } else {
            settled_ = 0;
        }
    }
    if (redraw) {
        // The cache takes what stood still since the last frame; on the first frame, everything (what
        // moves shows itself by the next frame, which then draws the cache again without it).
        cached_.clear();
        if (havePrevious_) {
            std::set_intersection(current_.begin(), current_.end(), previous_.begin(), previous_.end(), std::back_inserter(cached_));
        } else {
            cached_ = current_;
        }
        key_ = key;
        valid_ = true;
        settled_ = 0;
    }
    // Mark the cached ones: each cached hash covers one caster (two casters may share a mesh and a pose).
    scratch_ = cached_;
    for (ShadowCaster& caster : casters) {
        caster.cached = false;
        if (!caster.rigid) continue;
        const auto it = std::lower_bound(scratch_.begin(), scratch_.end(), caster.hash);
        if (it != scratch_.end() && *it == caster.hash) {
            caster.cached = true;
            scratch_.erase(it);
        }
    }
    previous_.swap(current_);
    havePrevious_ = true;
    return redraw;
}

}  // namespace sl
