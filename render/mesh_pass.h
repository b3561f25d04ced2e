// Draws a frame's mesh instances for one camera: layer and frustum culling, then one instanced draw per run
// of the same mesh (round shapes at a level of detail chosen by their size on screen); opaque instances first (grouped by mesh), then blended ones back to front.
// Internal to render/. Depends on: GL, the render model.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render_model/primitive_meshes.h"
#include "engine/render_model/render_frame.h"
#include "render/camera_pass_context.h"
#include "render/gpu_mesh.h"
#include "render/lighting_uniforms.h"
#include "render/lit_program_set.h"
#include "render/shadow_caster_cache.h"
#include "render/shadow_view.h"
#include "render/render_stats.h"
#include "render/shader_program.h"

namespace sl {

class MeshPass {
public:
    bool initialize(bool gles, std::string* error);
    void release();
    // Builds one lit variant no draw has needed yet (see LitProgramSet::buildAhead); false when none is left.
    bool buildVariantAhead() { return programs_.buildAhead(); }
    // Culls and sorts the camera's instances, then draws the opaque ones.
    void drawOpaque(const RenderFrame& frame, const CameraPassContext& camera, RenderStats& stats);
    // Lists the lit opaque instances that cast into the shadow map (appended to `casters`).
    void collectShadowCasters(const RenderFrame& frame, const ShadowView& shadow, std::vector<ShadowCaster>& casters);
    // Draws the listed casters of this pass whose `cached` flag equals `cached` into the bound shadow map,
    // seen from the sun.
    void drawShadowCasters(const RenderFrame& frame, const ShadowView& shadow, const std::vector<ShadowCaster>& casters,
                           bool cached, RenderStats& stats);
    // Culls and sorts the camera's instances without drawing (drawOpaque does this first).
    void collect(const RenderFrame& frame, const CameraPassContext& camera, RenderStats& stats);
    // Draws the blended instances found by the last drawOpaque or collect (after the sky, which they must cover).
    void drawBlended(const RenderFrame& frame, const CameraPassContext& camera, RenderStats& stats);

private:
    struct InstanceData {
        float model[16];
        float color[4];
        float lit;
        float padding[3];
    };
    struct DrawItem {
        uint32_t meshKey;  // primitive kind * detail levels + detail, or kLibraryKeyBase + library mesh id
        uint32_t instance;
        float distance;
        LitNeeds needs;  // what of the camera's lighting its pixels need (none for shadow casters)
    };

    static constexpr uint32_t kLibraryKeyBase = (kPrimitiveKindCount - 1) * kMeshDetailCount;
    static uint32_t primitiveKey(PrimitiveKind kind, MeshDetail detail);
    GpuMesh* meshFor(uint32_t meshKey, const MeshLibrary* library);
    void useProgram(const CameraPassContext& camera);
    // `camera` null: the shadow casters, with the depth program already in use; else each run of one mesh
    // draws with the lit variant its instances need.
    void drawItems(const std::vector<DrawItem>& items, const RenderFrame& frame, RenderStats& stats,
                   const CameraPassContext* camera);
    void useVariant(const LitNeeds& needs, const CameraPassContext& camera);

    LitProgramSet programs_;
    ShaderProgram depthProgram_;
    GLint depthViewProjection_ = -1;
    uint64_t passSerial_ = 0;  // counts useProgram calls: a variant holds the uniforms of the pass it was set up in
    std::array<GpuMesh, kLibraryKeyBase> primitives_{};
    std::map<std::pair<const MeshLibrary*, uint32_t>, GpuMesh> libraryMeshes_;
    GLuint instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<InstanceData> instanceData_;
    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> blended_;
    std::vector<DrawItem> casters_;   // collected, by mesh
    std::vector<DrawItem> selected_;  // the part of casters_ being drawn
};

}  // namespace sl
