// Specialised builds of one lit program. Each variant leaves out the parts of the shared lighting that a
// draw cannot need: the shadow look-up, the lamps' loop, the fog, the texture. A software rasteriser runs
// every instruction of a fragment shader on every pixel whatever its uniforms say (a branch on a uniform
// saves nothing there), so a courtyard by day without a lamp in it paid for eight lamps' loop on every
// pixel. The variant with every feature is built at initialize and can draw anything, guarded by its
// uniforms as before; the others are built ahead, one at a time between frames (buildAhead), or on first
// use when a draw needs one sooner; a variant that does not build falls back to the full one.
// Internal to render/. Needs a current GL context.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "render/camera_pass_context.h"
#include "render/lighting_uniforms.h"
#include "render/shader_program.h"

namespace sl {

namespace lit {
constexpr uint32_t kShadowed = 1u;     // samples the sun's shadow map
constexpr uint32_t kFogged = 2u;       // fades into the fog with distance
constexpr uint32_t kPointLights = 4u;  // adds the lamps near by
constexpr uint32_t kTextured = 8u;     // multiplies by the material's texture (models only)
constexpr uint32_t kAll = 15u;
constexpr int kVariantCount = 16;
}  // namespace lit

// What one draw's pixels may need of the camera's lighting: the features, and which of the camera's point
// lights (bit k: CameraPassContext::pointPositions[k]) reach it at all.
struct LitNeeds {
    uint32_t features = 0;
    uint32_t pointMask = 0;
    LitNeeds& operator|=(const LitNeeds& other) {
        features |= other.features;
        pointMask |= other.pointMask;
        return *this;
    }
};

// For a draw inside the sphere (`centre`, `radius`): the fog only where the sphere reaches past the fog's
// start, the shadow only where it overlaps the shadow map's square, the lamps whose range it meets; an unlit
// draw takes neither sun nor lamps. Each is left out only where it would change no pixel.
LitNeeds litNeeds(const CameraPassContext& camera, const glm::vec3& centre, float radius, bool lit);

// The GLSL defines a variant's sources start with.
std::string litDefines(uint32_t features);

class LitProgramSet {
public:
    struct Variant {
        ShaderProgram program;
        LightingUniforms lighting;
        std::vector<GLint> uniforms;  // the pass's own uniforms, in the order initialize() named them
        uint64_t appliedPass = 0;     // the camera pass whose uniforms it holds (0: none)
        uint32_t pointMask = 0;       // the subset of the camera's lamps it was last given
        uint32_t features = 0;
    };

    // `features`: the features these sources know (the others never get a variant of their own). Builds
    // the variant with all of them; false with the driver's reason when it does not build.
    bool initialize(const std::string& name, const std::string& vertex, const std::string& fragment, bool gles,
                    uint32_t features, std::vector<std::string> uniformNames, std::string* error);
    void release();
    // The variant for `features`, built on first use (the full variant when it will not build).
    Variant& variant(uint32_t features);
    Variant& full() { return *variants_[known_]; }
    // Builds one variant no draw has asked for yet (fewest features first), so that none is built in the
    // middle of play: a software rasteriser's compiler takes tens of milliseconds and allocates. True
    // when it built (or tried) one; false when every variant has been built or tried.
    bool buildAhead();
    // The variants not yet built or tried.
    int pending() const;

private:
    bool build(uint32_t features, std::string* error);
    // Builds the variant for `features` (a subset of known_) or marks it failed, with one log line.
    bool buildOrMarkFailed(uint32_t features);
    bool tried(uint32_t features) const { return variants_[features] != nullptr || failed_[features]; }

    std::array<std::unique_ptr<Variant>, lit::kVariantCount> variants_{};
    std::array<bool, lit::kVariantCount> failed_{};
    std::string name_, vertex_, fragment_;
    std::vector<std::string> uniformNames_;
    bool gles_ = false;
    uint32_t known_ = 0;
};

}  // namespace sl
