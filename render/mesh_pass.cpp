// MeshPass: culling, sorting and instanced drawing of mesh instances.
#include "render/mesh_pass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render_model/primitive_meshes.h"
#include "render/shader_sources.h"

namespace sl {

// Draws a frame's mesh instances in instanced batches, for a camera and for the sun's shadow map.
// For a camera, collect fills opaque_ and blended_; drawOpaque runs it and draws the first list,
// and drawBlended draws the second later. For shadows, collectShadowCasters fills casters_ and
// hands out slots into it, which drawShadowCasters looks up. Items hold indexes into frame.meshes,
// so each collecting call and the drawing that follows it need the same unchanged frame. Both
// paths end in drawItems, which uploads one record per item and draws each run of equal mesh keys
// at once.
bool MeshPass::initialize(bool gles, std::string* error) {
    const std::string vertex = std::string(shaders::kLitVertexCommon) + shaders::kMeshVertex;
    const std::string fragment = std::string(shaders::kLitFragmentCommon) + shaders::kMeshFragment;
    // kTextured is left out because these shaders take no texture. The single uniform name makes
    // uniforms[0] the view-projection matrix, which useVariant relies on.
    if (!programs_.initialize("mesh", vertex, fragment, gles, lit::kShadowed | lit::kFogged | lit::kPointLights,
                              {"uViewProjection"}, error))
        return false;
    if (!depthProgram_.build("mesh shadow", shaders::kShadowMeshVertex, shaders::kDepthFragment, gles, error)) return false;
    depthViewProjection_ = depthProgram_.uniform("uViewProjection");
    // The last kind has no slot here: primitives_ holds (kPrimitiveKindCount - 1) *
    // kMeshDetailCount meshes, and keys from there on belong to library meshes.
    for (int kind = 0; kind < kPrimitiveKindCount - 1; ++kind) {
        for (int detail = 0; detail < kMeshDetailCount; ++detail) {
            const auto k = static_cast<PrimitiveKind>(kind);
            const auto d = static_cast<MeshDetail>(detail);
            // Fills only the slots that primitiveKey can return. A cube maps every detail to its
            // detail 0 key, so its other slots stay empty, while a sphere fills one slot per
            // detail.
            if (primitiveKey(k, d) == static_cast<uint32_t>(kind * kMeshDetailCount + detail)) {
                primitives_[kind * kMeshDetailCount + detail].upload(buildPrimitiveMesh(k, d));
            }
        }
    }
    glGenBuffers(1, &instanceBuffer_);
    return true;
}

void MeshPass::release() {
    programs_.release();
    for (GpuMesh& mesh : primitives_) mesh.release();
    for (auto& entry : libraryMeshes_) entry.second.release();
    libraryMeshes_.clear();
    if (instanceBuffer_ != 0) glDeleteBuffers(1, &instanceBuffer_);
    instanceBuffer_ = 0;
    // With the capacity at zero, the first upload after another initialize sizes the new buffer
    // from its own data instead of the old buffer's size.
    instanceCapacity_ = 0;
}

// Only round kinds keep their detail in the key. The others share one key at every distance, so
// near and far cubes fall into the same run and the same draw call.
uint32_t MeshPass::primitiveKey(PrimitiveKind kind, MeshDetail detail) {
    const bool round = kind == PrimitiveKind::Sphere || kind == PrimitiveKind::Capsule || kind == PrimitiveKind::Cylinder;
    return static_cast<uint32_t>(kind) * kMeshDetailCount + (round ? static_cast<uint32_t>(detail) : 0u);
}

// Finds the GPU mesh behind a key, uploading library data when needed. Returns null for a library
// key when there is no library or it does not hold the id.
GpuMesh* MeshPass::meshFor(uint32_t meshKey, const MeshLibrary* library) {
    if (meshKey < kLibraryKeyBase) return &primitives_[meshKey];
    if (!library) return nullptr;
    const uint32_t id = meshKey - kLibraryKeyBase;
    const MeshData* data = library->find(id);
    if (!data) return nullptr;
    // The library's address is part of the key, so equal ids in two libraries do not share
    // buffers. Map entries stay in place as others are added, so the returned pointer outlasts
    // later look-ups, until release clears the map.
    GpuMesh& mesh = libraryMeshes_[{library, id}];
    const uint32_t revision = library->revision(id);
    if (mesh.revision != revision) {
        mesh.upload(*data);
        mesh.revision = revision;
    }
    return &mesh;
}

// When nothing opaque is left this returns before touching GL state, but blended_ is already
// filled for drawBlended.
void MeshPass::drawOpaque(const RenderFrame& frame, const CameraPassContext& camera, RenderStats& stats) {
    collect(frame, camera, stats);
    if (opaque_.empty()) return;
    useProgram(camera);
    glDisable(GL_BLEND);
    drawItems(opaque_, frame, stats, &camera);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void MeshPass::collect(const RenderFrame& frame, const CameraPassContext& camera, RenderStats& stats) {
    opaque_.clear();
    blended_.clear();
    for (uint32_t i = 0; i < frame.meshes.size(); ++i) {
        const MeshInstance& instance = frame.meshes[i];
        if (!camera.visible(instance.layer)) continue;
        const glm::mat4& m = instance.world;
        // Squared length of the longest world axis, so the scaled sphere still covers an unevenly
        // stretched instance whose axes are at right angles: lengths 1, 3 and 2 give 9, and the
        // radius grows by 3.
        const float scale2 = std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                                       glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))});
        const glm::vec3 centre(m[3]);
        uint32_t meshKey = 0;
        float radius = 0.0f;
        if (instance.primitive == PrimitiveKind::Mesh) {
            meshKey = kLibraryKeyBase + instance.meshId;
            const GpuMesh* mesh = meshFor(meshKey, frame.meshLibrary);
            if (!mesh || mesh->indexCount == 0) continue;
            radius = mesh->boundingRadius * std::sqrt(scale2);
        } else {
            radius = primitiveBoundingRadius(instance.primitive) * std::sqrt(scale2);
            // Approximate radius in pixels. With focalPixels 800, a radius of 1 at distance 10
            // gives 80 (High), at 40 gives 20 (Medium) and at 100 gives 8 (Low). The lower bound
            // avoids dividing by zero when the camera sits at the centre.
            const float onScreen = radius * camera.focalPixels / std::max(glm::length(centre - camera.position), 1e-3f);
            const MeshDetail detail = onScreen > 40.0f ? MeshDetail::High : onScreen > 10.0f ? MeshDetail::Medium : MeshDetail::Low;
            meshKey = primitiveKey(instance.primitive, detail);
        }
        const float distance = glm::length(centre - camera.position);
        // Measures to the near side of the sphere: with a draw distance of 100, a radius of 30
        // centred at 120 is still within it at 90.
        if (distance - radius > camera.drawDistance || !camera.sphereInFrustum(centre, radius)) {
            ++stats.culledInstances;
            continue;
        }
        // The sort key is the depth along the view direction, not the straight-line distance used
        // for culling.
        const DrawItem item{meshKey, i, glm::dot(centre - camera.position, camera.forward), litNeeds(camera, centre, radius, instance.lit)};
        (instance.color.a < 0.999f ? blended_ : opaque_).push_back(item);
    }
    if (opaque_.empty() && blended_.empty()) return;
    // Opaque: grouped by mesh, near to far inside a group, so hidden pixels fail the depth test before shading.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        // Equal keys must end up next to each other, because drawItems merges only neighbours. The
        // instance index settles equal depths, so the order is the same for the same input.
        if (a.meshKey != b.meshKey) return a.meshKey < b.meshKey;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.instance < b.instance;
    });
    // Depth alone decides here, so instances of one mesh share a draw only when nothing else lies
    // between them: A, B, A takes three draws.
    std::sort(blended_.begin(), blended_.end(), [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

// Starts a new pass without binding a program. The raised serial makes every variant's uniforms
// count as stale, so useVariant sends the camera's values again; it is at least 1 here and never
// equals the 0 that means none.
void MeshPass::useProgram(const CameraPassContext&) {
    ++passSerial_;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // outward-wound triangles read clockwise on a left-handed screen
    glDepthMask(GL_TRUE);
}

void MeshPass::collectShadowCasters(const RenderFrame& frame, const ShadowView& shadow, std::vector<ShadowCaster>& casters) {
    casters_.clear();
    for (uint32_t i = 0; i < frame.meshes.size(); ++i) {
        const MeshInstance& instance = frame.meshes[i];
        if (!instance.lit || instance.color.a < 0.999f || !shadow.visible(instance.layer)) continue;
        const glm::mat4& m = instance.world;
        // Ground planes and thin slabs (paving, roads) shade nothing but what lies under them.
        if (instance.primitive == PrimitiveKind::Plane || instance.primitive == PrimitiveKind::Quad) continue;
        // The second column's length is the scale along the cube's own Y axis: a cube scaled to
        // 0.2 there is skipped, one scaled to 0.5 casts.
        if (instance.primitive == PrimitiveKind::Cube && glm::length(glm::vec3(m[1])) < 0.35f) continue;
        const float scale = std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                                                glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
        uint32_t meshKey = 0;
        float radius = 0.0f;
        if (instance.primitive == PrimitiveKind::Mesh) {
            meshKey = kLibraryKeyBase + instance.meshId;
            const GpuMesh* mesh = meshFor(meshKey, frame.meshLibrary);
            if (!mesh || mesh->indexCount == 0) continue;
            radius = mesh->boundingRadius * scale;
        } else {
            radius = primitiveBoundingRadius(instance.primitive) * scale;
            // A fixed detail keeps the mesh key, and with it the caster's hash, independent of
            // where a camera stands.
            meshKey = primitiveKey(instance.primitive, MeshDetail::Low);
        }
        if (!shadow.reaches(glm::vec3(m[3]), radius) || !shadow.largeEnoughToCast(radius)) continue;
        casters_.push_back({meshKey, i, 0.0f, {}});
    }
    std::sort(casters_.begin(), casters_.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.meshKey != b.meshKey ? a.meshKey < b.meshKey : a.instance < b.instance;
    });
    // Slots are positions in the sorted list, so they can be given out only after the sort, and
    // they hold until the next collection.
    for (uint32_t k = 0; k < casters_.size(); ++k) {
        const DrawItem& item = casters_[k];
        const MeshInstance& instance = frame.meshes[item.instance];
        // A library mesh whose data was replaced, or one of another library, is another caster.
        const bool fromLibrary = item.meshKey >= kLibraryKeyBase && frame.meshLibrary;
        const uint64_t revision = fromLibrary ? frame.meshLibrary->revision(instance.meshId) : 0u;
        const uint64_t library = fromLibrary ? static_cast<uint64_t>(reinterpret_cast<uintptr_t>(frame.meshLibrary)) : 0u;
        ShadowCaster caster;
        // The key fills the low 32 bits and the revision the high 32, so they cannot overlap: key
        // 5 at revision 2 gives 0x200000005 before the library's address is mixed in.
        caster.hash = ShadowCasterCache::hashOf((item.meshKey | (revision << 32)) ^ (library * 0x9E3779B97F4A7C15ull), instance.world,
                                                instance.layer);
        caster.slot = k;
        casters.push_back(caster);
    }
}

void MeshPass::drawShadowCasters(const RenderFrame& frame, const ShadowView& shadow, const std::vector<ShadowCaster>& casters,
                                 bool cached, RenderStats& stats) {
    selected_.clear();
    // The list also carries the model pass's casters, whose slots index a different array, so they
    // must be filtered out before casters_ is read.
    for (const ShadowCaster& caster : casters)
        if (!caster.model && caster.cached == cached) selected_.push_back(casters_[caster.slot]);
    if (selected_.empty()) return;
    depthProgram_.use();
    glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, glm::value_ptr(shadow.viewProjection));
    drawItems(selected_, frame, stats, nullptr);
    glBindVertexArray(0);
}

void MeshPass::drawBlended(const RenderFrame& frame, const CameraPassContext& camera, RenderStats& stats) {
    if (blended_.empty()) return;
    useProgram(camera);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5
    // = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so opaque surfaces still hide these instances, but they do not
    // write depth over one another. This must follow useProgram, which turns writing on.
    glDepthMask(GL_FALSE);
    drawItems(blended_, frame, stats, &camera);
    // Turned back on because glClear leaves the depth buffer alone while the mask is off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void MeshPass::useVariant(const LitNeeds& needs, const CameraPassContext& camera) {
    LitProgramSet::Variant& variant = programs_.variant(needs.features);
    variant.program.use();
    if (variant.appliedPass != passSerial_) {
        glUniformMatrix4fv(variant.uniforms[0], 1, GL_FALSE, glm::value_ptr(camera.viewProjection));
        variant.lighting.apply(camera, kShadowUnit);
        variant.appliedPass = passSerial_;
        // A fresh pass starts from all of the camera's lamps: a pointCount of 3 gives the mask 7.
        variant.pointMask = (1u << camera.pointCount) - 1u;
    }
    // Tests the variant's own features, not the requested ones, because variant() may hand back
    // the full program, which still loops over lamps. An unchanged mask is not sent again.
    if ((variant.features & lit::kPointLights) != 0 && variant.pointMask != needs.pointMask) {
        variant.lighting.setPointLights(camera, needs.pointMask);
        variant.pointMask = needs.pointMask;
    }
}

void MeshPass::drawItems(const std::vector<DrawItem>& items, const RenderFrame& frame, RenderStats& stats,
                         const CameraPassContext* camera) {
    instanceData_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const MeshInstance& instance = frame.meshes[items[i].instance];
        InstanceData& data = instanceData_[i];
        std::memcpy(data.model, glm::value_ptr(instance.world), sizeof(data.model));
        std::memcpy(data.color, glm::value_ptr(instance.color), sizeof(data.color));
        data.lit = instance.lit ? 1.0f : 0.0f;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = items.size() * sizeof(InstanceData);
    if (bytes > instanceCapacity_) {
        // Growing to at least double keeps a slowly rising count from resizing the buffer each
        // time: at a capacity of 1000 bytes, a need of 1100 gives 2000.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);  // orphan
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());

    size_t runStart = 0;
    while (runStart < items.size()) {
        size_t runEnd = runStart + 1;
        // One program draws the whole run, so it needs the union of its instances' needs: one
        // fogged and one shadowed instance select a variant with both.
        LitNeeds needs = items[runStart].needs;
        while (runEnd < items.size() && items[runEnd].meshKey == items[runStart].meshKey) needs |= items[runEnd++].needs;
        if (camera) useVariant(needs, *camera);
        // Both collecting methods kept only keys that resolved to a mesh, so the result is used
        // unchecked; the frame must still carry the same library.
        GpuMesh* mesh = meshFor(items[runStart].meshKey, frame.meshLibrary);
        glBindVertexArray(mesh->vertexArray);
        // glVertexAttribPointer records whichever buffer is bound at that moment, so the instance
        // buffer is bound again after meshFor, which may upload.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // The draw call takes no first instance, so the attribute pointers move instead: a record
        // is 96 bytes, and a run starting at item 3 begins at byte 288.
        const size_t base = runStart * sizeof(InstanceData);
        // A mat4 attribute takes four locations, here 2 to 5, one per 16-byte column. A divisor of
        // 1 advances them per instance rather than per vertex.
        for (int column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(2 + column);
            glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<void*>(base + column * 4 * sizeof(float)));
            glVertexAttribDivisor(2 + column, 1);
        }
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
        glVertexAttribDivisor(6, 1);
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<void*>(base + offsetof(InstanceData, lit)));
        glVertexAttribDivisor(7, 1);
        const auto count = static_cast<GLsizei>(runEnd - runStart);
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        stats.meshInstances += count;
        runStart = runEnd;
    }
}

}  // namespace sl
