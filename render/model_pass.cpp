// ModelPass: skinned and rigid model meshes.
#include "render/model_pass.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/type_ptr.hpp>
#include <stb_image.h>

#include "render/shader_sources.h"

namespace sl {
namespace {

// Draws models one call at a time, each with its own uniforms, for a camera and for the sun's
// shadow map. draw culls the frame's models, sorts them into order_ and picks for each the shader
// variant its lighting needs. collectShadowCasters stores model indexes in casters_ and hands out
// slots, which drawShadowCasters reads back with a depth-only program, so both need the same
// frame. Both paths take their buffers from gpuFor, which uploads a mesh the first time its id
// appears and gets its texture from textureFor. initialize must succeed before any of this.
constexpr float kFlatHeight = 0.35f;  // metres: a rigid mesh lower than this is ground, road or paving

// Lit like the primitives (see shader_sources.cpp): the sun and the ambient light per vertex, shadow,
// lamps, texture and fog per pixel. Skinning blends up to four joint matrices per vertex.
const char* const kSkinning = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat4 uJoints[48];
uniform int uSkinned;
// Skinned: the joint matrices already include the model's world pose. Most vertices follow one joint
// fully, and take the one-matrix path.
mat4 pose() {
    mat4 model = uModel;
    if (uSkinned != 0) {
        model = uJoints[int(aJoints.x)];
        if (aWeights.x < 0.999) {
            model = aWeights.x * model + aWeights.y * uJoints[int(aJoints.y)] + aWeights.z * uJoints[int(aJoints.z)] +
                    aWeights.w * uJoints[int(aJoints.w)];
        }
    }
    return model;
}
)";

// Calls pose() and light(), so it has to come after kSkinning and the shared lighting text when
// the source is joined. The tint is multiplied in per vertex, alpha included.
const char* const kModelVertex = R"(
uniform vec4 uTint;
uniform int uLit;
out vec4 vColor;
out vec2 vUv;
void main() {
    mat4 model = pose();
    vec4 world = model * vec4(aPosition, 1.0);
    light(world.xyz, normalize(mat3(model) * aNormal), uLit != 0);
    vColor = aColor * uTint;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// The define removes the texture look-up at compile time. uTextured is still needed because the
// full variant contains the look-up and may draw a mesh without a texture. Alpha passes by shade()
// unchanged.
const char* const kModelFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform int uTextured;
uniform sampler2D uTexture;
uniform vec3 uEmission;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 color = vColor;
#ifdef SL_TEXTURED
    if (uTextured != 0) color *= texture(uTexture, vUv);
#endif
    fragColor = vec4(shade(color.rgb, uEmission), color.a);
}
)";

// Uses the same pose() as the lit shader, so a shadow follows the same skinned shape as the model
// that casts it.
const char* const kModelDepthVertex = R"(
void main() {
    gl_Position = uViewProjection * (pose() * vec4(aPosition, 1.0));
}
)";

}  // namespace

bool ModelPass::initialize(bool gles, std::string* error) {
    const std::string vertex = std::string(kSkinning) + shaders::kLitVertexCommon + kModelVertex;
    const std::string fragment = std::string(shaders::kLitFragmentCommon) + kModelFragment;
    // The order of these names is the order of variant.uniforms, so the index constants such as
    // kModel and kJoints must match it. A name added in the middle shifts all those after it.
    if (!programs_.initialize("model", vertex, fragment, gles, lit::kAll,
                              {"uViewProjection", "uModel", "uJoints", "uSkinned", "uTint", "uEmission", "uLit", "uTextured", "uTexture"},
                              error))
        return false;
    if (!depthProgram_.build("model shadow", std::string(kSkinning) + kModelDepthVertex, shaders::kDepthFragment, gles, error))
        return false;
    depthViewProjection_ = depthProgram_.uniform("uViewProjection");
    depthModel_ = depthProgram_.uniform("uModel");
    depthJoints_ = depthProgram_.uniform("uJoints");
    depthSkinned_ = depthProgram_.uniform("uSkinned");
    // A sampler object overrides the texture's own filter settings, so draw can choose the
    // filtering per camera without changing any texture.
    glGenSamplers(1, &trilinearSampler_);
    glGenSamplers(1, &nearestLevelSampler_);
    for (const GLuint sampler : {trilinearSampler_, nearestLevelSampler_}) {
        // The first filter blends two mipmap levels, eight texels per sample; the second reads
        // only the nearest level, four texels.
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, sampler == trilinearSampler_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    return true;
}

void ModelPass::release() {
    programs_.release();
    if (trilinearSampler_ != 0) glDeleteSamplers(1, &trilinearSampler_);
    if (nearestLevelSampler_ != 0) glDeleteSamplers(1, &nearestLevelSampler_);
    trilinearSampler_ = nearestLevelSampler_ = 0;
    // The caches are emptied along with their GL objects; an entry left behind would make gpuFor
    // return deleted names.
    for (auto& [id, mesh] : meshes_) {
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    meshes_.clear();
    for (auto& [texture, name] : textures_)
        if (name != 0) glDeleteTextures(1, &name);
    textures_.clear();
}

// Decodes and uploads a texture once and returns its GL name, or 0 for none, which callers take as
// untextured. The cache key is the address, so a ModelTexture must keep its place and contents
// while it is cached.
GLuint ModelPass::textureFor(const ModelTexture* texture) {
    if (!texture) return 0;
    if (auto it = textures_.find(texture); it != textures_.end()) return it->second;
    int width = 0, height = 0, channels = 0;
    // Asking for four channels makes the decoder expand any image to RGBA. That matches the upload
    // format and keeps each row a multiple of four bytes, as GL's default unpack alignment
    // expects.
    stbi_uc* pixels = stbi_load_from_memory(texture->encoded.data(), static_cast<int>(texture->encoded.size()), &width,
                                            &height, &channels, 4);
    GLuint name = 0;
    if (pixels) {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        // The minifying filters read mipmap levels, and a texture without its full chain would be
        // incomplete and sample as black.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        stbi_image_free(pixels);
    }
    textures_[texture] = name;  // a texture that does not decode is drawn untextured, and tried once
    return name;
}

// An id seen before returns its buffers without a look at the mesh's data, so changed data needs a
// new id to be uploaded.
ModelPass::GpuModelMesh& ModelPass::gpuFor(const ModelMesh& mesh) {
    auto [it, fresh] = meshes_.try_emplace(mesh.id);
    GpuModelMesh& gpu = it->second;
    if (!fresh) return gpu;
    std::vector<float> v;
    const size_t n = mesh.positions.size();
    // Each vertex takes 20 floats: position 3, normal 3, colour 4, texture coordinate 2, joints 4,
    // weights 4.
    v.reserve(n * 20);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 p = mesh.positions[i];
        // Attribute arrays may be missing or shorter than the positions; the gaps are filled with
        // an upward normal, white, a zero coordinate, and joint 0 at full weight.
        const glm::vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        // The material's base colour is baked into the vertex colours, so drawing needs no uniform
        // for it.
        const glm::vec4 c = (i < mesh.colors.size() ? mesh.colors[i] : glm::vec4(1.0f)) * mesh.material.baseColor;
        const glm::vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
        const glm::vec4 j = i < mesh.joints.size() ? mesh.joints[i] : glm::vec4(0.0f);
        const glm::vec4 w = i < mesh.weights.size() ? mesh.weights[i] : glm::vec4(1, 0, 0, 0);
        v.insert(v.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a, uv.x, uv.y, j.x, j.y, j.z, j.w, w.x, w.y, w.z, w.w});
    }
    glGenVertexArrays(1, &gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    const GLsizei stride = 20 * sizeof(float);
    // Component counts for locations 0 to 5, in the order kSkinning declares them and the loop
    // above writes them. The offsets come out as 0, 3, 6, 10, 12 and 16 floats.
    const int sizes[] = {3, 3, 4, 2, 4, 4};
    size_t offset = 0;
    for (int a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += sizes[a];
    }
    // The vertex array remembers its index buffer, so this binding must happen while the array is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    gpu.texture = textureFor(mesh.material.baseColorTexture);
    // Only a mesh without joints gets a measured height; one with joints keeps the field's initial
    // value. The check for positions matters because the iterators are dereferenced: an empty mesh
    // would have nothing to point at.
    if (mesh.joints.empty() && !mesh.positions.empty()) {
        const auto [low, high] = std::minmax_element(mesh.positions.begin(), mesh.positions.end(),
                                                     [](const glm::vec3& a, const glm::vec3& b) { return a.y < b.y; });
        gpu.height = high->y - low->y;
    }
    return gpu;
}

void ModelPass::draw(const RenderFrame& frame, const CameraPassContext& camera, RenderStats& stats) {
    if (frame.models.empty()) return;
    order_.clear();
    for (uint32_t i = 0; i < frame.models.size(); ++i) {
        const ModelDraw& d = frame.models[i];
        if (!d.mesh || !camera.visible(d.layer) || d.mesh->indices.empty()) continue;
        // Skips a draw with more joints than the shader can take, or whose range runs past the
        // frame's matrices: firstJoint 90 with 20 joints needs 110 of them. kMaxJoints must not
        // exceed the 48 entries of uJoints.
        if (d.jointCount > static_cast<uint32_t>(kMaxJoints) || d.firstJoint + d.jointCount > frame.jointMatrices.size()) continue;
        const glm::vec3 centre(d.world * glm::vec4(d.mesh->boundsCentre, 1.0f));
        // Scenery (rigid models) ends at the draw distance; people (skinned) are always drawn.
        const bool beyond = d.jointCount == 0 && glm::length(centre - camera.position) - d.boundsRadius > camera.drawDistance;
        if (beyond || !camera.sphereInFrustum(centre, d.boundsRadius)) {
            ++stats.culledInstances;
            continue;
        }
        // Near to far by the object's origin (the meshes of one object keep their order), ground and paving
        // last: what stands in front then hides the pixels behind it before they are shaded, which on a
        // software rasteriser is most of a frame's cost.
        const GpuModelMesh& gpu = gpuFor(*d.mesh);
        // Scales the mesh's height by the length of the world Y axis: 0.2 at scale 1 is flat, at
        // scale 2 it is 0.4 and counts as standing.
        const bool flat = gpu.height * glm::length(glm::vec3(d.world[1])) < kFlatHeight;
        const float distance = glm::length(glm::vec3(d.world[3]) - camera.position);
        // The huge value puts flat meshes behind every real distance. They tie with one another,
        // so the sort falls back on their index and keeps them in frame order.
        order_.push_back({flat ? 1e30f : distance, i});
    }
    std::sort(order_.begin(), order_.end(), [](const DrawOrder& a, const DrawOrder& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.index < b.index;
    });
    if (order_.empty()) return;
    // Marks every variant's camera uniforms as stale, so the first use of each in this pass sends
    // them again.
    ++passSerial_;
    glBindSampler(0, camera.trilinearTextures ? trilinearSampler_ : nearestLevelSampler_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    for (const DrawOrder& item : order_) {
        const ModelDraw& d = frame.models[item.index];
        GpuModelMesh& gpu = gpuFor(*d.mesh);
        const bool lit = d.lit && !d.mesh->material.unlit;
        const glm::vec3 centre(d.world * glm::vec4(d.mesh->boundsCentre, 1.0f));
        // A skinned pose may reach past its rest pose's bounds: a margin keeps its lamps and fog.
        const float radius = d.jointCount > 0 ? d.boundsRadius * 1.5f + 0.5f : d.boundsRadius;
        // For a skinned model with boundsRadius 1 the radius passed here is 2. The same lit flag
        // is sent as uLit below, so the chosen variant and the shader agree.
        LitNeeds needs = litNeeds(camera, centre, radius, lit);
        // litNeeds covers only lighting, so the texture is added here. A texture that failed to
        // decode has name 0 and leaves the feature off.
        if (gpu.texture != 0) needs.features |= lit::kTextured;
        LitProgramSet::Variant& variant = useVariant(needs, camera);
        const std::vector<GLint>& u = variant.uniforms;
        glUniformMatrix4fv(u[kModel], 1, GL_FALSE, glm::value_ptr(d.world));
        glUniform1i(u[kSkinned], d.jointCount > 0 ? 1 : 0);
        // The guard also protects the indexing: without joints, firstJoint may equal the size of
        // jointMatrices and pass the range check above.
        if (d.jointCount > 0)
            glUniformMatrix4fv(u[kJoints], static_cast<GLsizei>(d.jointCount), GL_FALSE, glm::value_ptr(frame.jointMatrices[d.firstJoint]));
        glUniform4fv(u[kTint], 1, glm::value_ptr(d.tint));
        glUniform3fv(u[kEmission], 1, glm::value_ptr(d.mesh->material.emission));
        glUniform1i(u[kLit], lit ? 1 : 0);
        // Needed when the full variant stands in for an untextured one: its look-up would
        // otherwise multiply the colour by a sample from texture 0, which reads as black.
        glUniform1i(u[kTextured], gpu.texture != 0 ? 1 : 0);
        // Unit 0 is where uTexture points and where the sampler is bound, so it is selected again
        // whichever unit was active before.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gpu.texture);
        glBindVertexArray(gpu.vertexArray);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        ++stats.meshInstances;
    }
    // A sampler left on unit 0 would override the filtering of whatever texture is bound there
    // next.
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
}

// Leaves the chosen program in use and returns its variant, so the caller can set the per-model
// uniforms straight away.
LitProgramSet::Variant& ModelPass::useVariant(const LitNeeds& needs, const CameraPassContext& camera) {
    LitProgramSet::Variant& variant = programs_.variant(needs.features);
    variant.program.use();
    // Camera, lighting and texture unit are sent once per variant and pass; later models with the
    // same variant skip this block.
    if (variant.appliedPass != passSerial_) {
        glUniformMatrix4fv(variant.uniforms[kViewProjection], 1, GL_FALSE, glm::value_ptr(camera.viewProjection));
        variant.lighting.apply(camera, kShadowUnit);
        glUniform1i(variant.uniforms[kTexture], 0);
        variant.appliedPass = passSerial_;
        variant.pointMask = (1u << camera.pointCount) - 1u;
    }
    // Neighbouring models often differ in the lamps that reach them, so the lamps are sent again
    // only when the mask changes. The test reads the variant's features because the full program
    // may have been returned instead.
    if ((variant.features & lit::kPointLights) != 0 && variant.pointMask != needs.pointMask) {
        variant.lighting.setPointLights(camera, needs.pointMask);
        variant.pointMask = needs.pointMask;
    }
    return variant;
}

void ModelPass::collectShadowCasters(const RenderFrame& frame, const ShadowView& shadow, std::vector<ShadowCaster>& casters) {
    casters_.clear();
    for (uint32_t i = 0; i < frame.models.size(); ++i) {
        const ModelDraw& d = frame.models[i];
        if (!d.mesh || !d.lit || d.mesh->material.unlit || !shadow.visible(d.layer) || d.mesh->indices.empty()) continue;
        if (d.tint.a < 0.999f) continue;
        if (d.jointCount > static_cast<uint32_t>(kMaxJoints) || d.firstJoint + d.jointCount > frame.jointMatrices.size()) continue;
        const glm::vec3 centre(d.world * glm::vec4(d.mesh->boundsCentre, 1.0f));
        if (!shadow.reaches(centre, d.boundsRadius)) continue;
        // Only rigid models are dropped for being small; a skinned one casts at any size once the
        // shadow view reaches it.
        if (d.jointCount == 0 && !shadow.largeEnoughToCast(d.boundsRadius)) continue;
        // Ground, roads and paving (flat slabs) shade nothing but what lies under them.
        const GpuModelMesh& gpu = gpuFor(*d.mesh);
        if (gpu.height * glm::length(glm::vec3(d.world[1])) < kFlatHeight) continue;
        ShadowCaster caster;
        caster.model = true;
        caster.rigid = d.jointCount == 0;
        // A skinned model gets 0, since its shape depends on joint matrices that this hash does
        // not include. For rigid ones the extra bit sets the input apart from a mesh instance with
        // the same id, pose and layer: layer 3 becomes 0x103.
        caster.hash = caster.rigid ? ShadowCasterCache::hashOf(d.mesh->id, d.world, d.layer | 0x100u) : 0u;
        // Taken before the push, so it is the index the model is about to get: the third caster
        // has slot 2.
        caster.slot = static_cast<uint32_t>(casters_.size());
        casters_.push_back(i);
        casters.push_back(caster);
    }
}

// Draws this pass's casters whose cached flag matches. It sets no target, depth or culling state,
// so the caller must have done so.
void ModelPass::drawShadowCasters(const RenderFrame& frame, const ShadowView& shadow, const std::vector<ShadowCaster>& casters,
                                  bool cached, RenderStats& stats) {
    bool started = false;
    for (const ShadowCaster& caster : casters) {
        if (!caster.model || caster.cached != cached) continue;
        const ModelDraw& d = frame.models[casters_[caster.slot]];
        // The program is bound only when a first match turns up, so a list without one leaves GL
        // untouched.
        if (!started) {
            started = true;
            depthProgram_.use();
            glUniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, glm::value_ptr(shadow.viewProjection));
        }
        GpuModelMesh& gpu = gpuFor(*d.mesh);
        glUniformMatrix4fv(depthModel_, 1, GL_FALSE, glm::value_ptr(d.world));
        // Sent for every caster, because the uniform keeps its value and a rigid model after a
        // skinned one would otherwise be posed by the old joints.
        glUniform1i(depthSkinned_, d.jointCount > 0 ? 1 : 0);
        if (d.jointCount > 0)
            glUniformMatrix4fv(depthJoints_, static_cast<GLsizei>(d.jointCount), GL_FALSE, glm::value_ptr(frame.jointMatrices[d.firstJoint]));
        glBindVertexArray(gpu.vertexArray);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    if (started) glBindVertexArray(0);
}

}  // namespace sl
