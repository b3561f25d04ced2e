// Draws a frame's loaded models for one camera: layer and frustum culling, then one draw per model mesh
// with its joint matrices (GPU skinning, up to kMaxJoints joints) or as a rigid mesh, lit like the primitives
// (sun, shadow, lamps, hemisphere ambient), with vertex colours, the material's base colour, texture and emission, and fog.
// GPU copies are made on first sight of a mesh and kept; textures are decoded then, and only then.
// Internal to render/. Depends on: GL, stb_image, the render model.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render_model/render_frame.h"
#include "render/camera_pass_context.h"
#include "render/gl.h"
#include "render/lighting_uniforms.h"
#include "render/lit_program_set.h"
#include "render/shadow_caster_cache.h"
#include "render/shadow_view.h"
#include "render/render_stats.h"
#include "render/shader_program.h"

namespace sl {

class ModelPass {
public:
    static constexpr int kMaxJoints = 48;

    bool initialize(bool gles, std::string* error);
    void release();
    // Builds one lit variant no draw has needed yet (see LitProgramSet::buildAhead); false when none is left.
    bool buildVariantAhead() { return programs_.buildAhead(); }
    void draw(const RenderFrame& frame, const CameraPassContext& camera, RenderStats& stats);
    // Lists the lit opaque models that cast into the shadow map (appended to `casters`).
    void collectShadowCasters(const RenderFrame& frame, const ShadowView& shadow, std::vector<ShadowCaster>& casters);
    // Draws the listed casters of this pass whose `cached` flag equals `cached` into the bound shadow map,
    // seen from the sun.
    void drawShadowCasters(const RenderFrame& frame, const ShadowView& shadow, const std::vector<ShadowCaster>& casters,
                           bool cached, RenderStats& stats);

private:
    struct GpuModelMesh {
        GLuint vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
        GLsizei indexCount = 0;
        GLuint texture = 0;
        float height = 1e9f;  // the rigid mesh's extent along Y (skinned: unbounded)
    };
    GpuModelMesh& gpuFor(const ModelMesh& mesh);
    GLuint textureFor(const ModelTexture* texture);

    // The lit program's own uniforms, in the order LitProgramSet::Variant::uniforms holds them.
    enum Uniform { kViewProjection, kModel, kJoints, kSkinned, kTint, kEmission, kLit, kTextured, kTexture };
    // Makes the variant for `needs` current, with the camera's uniforms and the lamps it needs.
    LitProgramSet::Variant& useVariant(const LitNeeds& needs, const CameraPassContext& camera);

    LitProgramSet programs_;
    ShaderProgram depthProgram_;
    uint64_t passSerial_ = 0;  // counts draw calls: a variant holds the uniforms of the pass it was set up in
    GLint depthViewProjection_ = -1, depthModel_ = -1, depthJoints_ = -1, depthSkinned_ = -1;
    struct DrawOrder {
        float distance;
        uint32_t index;
    };
    std::vector<DrawOrder> order_;
    std::vector<uint32_t> casters_;  // collected: indices into the frame's models
    std::unordered_map<uint64_t, GpuModelMesh> meshes_;
    std::unordered_map<const ModelTexture*, GLuint> textures_;
    GLuint trilinearSampler_ = 0, nearestLevelSampler_ = 0;  // how the textures are filtered, by quality
};

}  // namespace sl
