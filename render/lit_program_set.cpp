// LitProgramSet: the lit programs' variants, and which one a draw needs.
#include "render/lit_program_set.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "render/render_log.h"

namespace sl {

// Decides which lighting features an object needs and supplies the shader program compiled with
// just those. litNeeds() tests a bounding sphere against fog, shadow box and point lights, and
// litDefines() turns the resulting bits into preprocessor lines. LitProgramSet keeps one slot per
// bit combination: initialize() builds the full variant at once, and the others come from
// variant() on demand or from buildAhead() one at a time. A combination that fails to build is
// marked, and the full variant stands in for it.
LitNeeds litNeeds(const CameraPassContext& camera, const glm::vec3& centre, float radius, bool lit) {
    LitNeeds needs;
    // Tests the sphere's far side: with fog.x at 50, a centre 45 away and radius 10 reaches 55 and
    // needs fog.
    if (camera.fog.z > 0.0f && glm::length(centre - camera.position) + radius > camera.fog.x) needs.features |= lit::kFogged;
    if (!lit) return needs;
    if (camera.shadowMap != 0 && camera.shadowRadius > 0.0f) {
        // The map's texture coordinates run 0..1 across the shadow box's 2 * shadowRadius metres; outside
        // them the look-up says "lit" anyway.
        const glm::vec4 c = camera.shadowMatrix * glm::vec4(centre, 1.0f);
        // The radius in texture coordinates: 5 metres with a shadowRadius of 50 is 0.05, so a
        // centre at -0.03 still touches the map.
        const float half = radius / (2.0f * camera.shadowRadius);
        if (c.x + half > 0.0f && c.x - half < 1.0f && c.y + half > 0.0f && c.y - half < 1.0f) needs.features |= lit::kShadowed;
    }
    for (int k = 0; k < camera.pointCount; ++k) {
        const glm::vec4& light = camera.pointPositions[static_cast<size_t>(k)];
        // w holds one over the range, so 0.1 means 10 metres. With w at 0 the range is 0, and the
        // light counts just when it lies inside the sphere.
        const float range = light.w > 0.0f ? 1.0f / light.w : 0.0f;
        const glm::vec3 d = glm::vec3(light) - centre;
        // Compares squared distances, which saves a square root. Bit k is the mask bit that
        // LightingUniforms::setPointLights() reads.
        if (glm::dot(d, d) < (radius + range) * (radius + range)) needs.pointMask |= 1u << k;
    }
    if (needs.pointMask != 0) needs.features |= lit::kPointLights;
    return needs;
}

std::string litDefines(uint32_t features) {
    std::string defines;
    if (features & lit::kShadowed) defines += "#define SL_SHADOWED\n";
    if (features & lit::kFogged) defines += "#define SL_FOGGED\n";
    if (features & lit::kPointLights) defines += "#define SL_POINT_LIGHTS\n";
    if (features & lit::kTextured) defines += "#define SL_TEXTURED\n";
    return defines;
}

bool LitProgramSet::initialize(const std::string& name, const std::string& vertex, const std::string& fragment, bool gles,
                               uint32_t features, std::vector<std::string> uniformNames, std::string* error) {
    release();
    name_ = name;
    vertex_ = vertex;
    fragment_ = fragment;
    gles_ = gles;
    // The largest feature set for these shaders; it is also the index of the full variant.
    known_ = features & lit::kAll;
    uniformNames_ = std::move(uniformNames);
    return build(known_, error);
}

// Emptying the slots also stops buildAhead() and pending(), which check for the full variant
// first.
void LitProgramSet::release() {
    for (auto& variant : variants_) variant.reset();
    failed_ = {};
}

bool LitProgramSet::build(uint32_t features, std::string* error) {
    auto variant = std::make_unique<Variant>();
    const std::string defines = litDefines(features);
    // The slot is filled after everything succeeded, so a failed build leaves it as it was.
    if (!variant->program.build(name_, defines + vertex_, defines + fragment_, gles_, error)) return false;
    variant->lighting.locate(variant->program);
    // Keeps the order of uniformNames_, so callers can index locations by position in that list.
    for (const std::string& uniform : uniformNames_) variant->uniforms.push_back(variant->program.uniform(uniform.c_str()));
    variant->features = features;
    variants_[features] = std::move(variant);
    return true;
}

bool LitProgramSet::buildOrMarkFailed(uint32_t features) {
    std::string error;
    if (build(features, &error)) return true;
    // Remembered so that a broken variant is not compiled again at each draw.
    failed_[features] = true;
    renderLog("render: " + name_ + " variant " + std::to_string(features) + " did not build, the full one draws instead: " + error);
    return false;
}

// Bits outside known_ are dropped first, so asking for an unsupported feature is harmless. The
// first request for a combination may compile here, in the middle of drawing.
LitProgramSet::Variant& LitProgramSet::variant(uint32_t features) {
    features &= known_;
    if (variants_[features]) return *variants_[features];
    if (!failed_[features] && buildOrMarkFailed(features)) return *variants_[features];
    return full();
}

// Attempts at most one variant per call, so the cost can be spread out. It returns true even if
// that build failed; false means nothing is left to try.
bool LitProgramSet::buildAhead() {
    if (!variants_[known_]) return false;  // not initialised (or released)
    for (uint32_t features = 0; features < lit::kVariantCount; ++features) {
        // Skips combinations with unsupported bits: if known_ is 0b0101, just 0, 1, 4 and 5
        // qualify.
        if ((features & ~known_) != 0 || tried(features)) continue;
        buildOrMarkFailed(features);
        return true;
    }
    return false;
}

// Counts with the same test as buildAhead(), so it tells how many more calls there would find
// work.
int LitProgramSet::pending() const {
    if (!variants_[known_]) return 0;
    int left = 0;
    for (uint32_t features = 0; features < lit::kVariantCount; ++features)
        if ((features & ~known_) == 0 && !tried(features)) ++left;
    return left;
}

}  // namespace sl
