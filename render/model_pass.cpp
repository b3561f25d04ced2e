// ModelPass: skinned and rigid model meshes.
#include "render/model_pass.h"

#include <algorithm>
#include <vector>

#include <glm/gtc/type_ptr.hpp>
#include <stb_image.h>

namespace sl {
namespace {

// Lighting per vertex, as for the primitives: a software rasteriser then only blends texture and fog per
// pixel. Skinning blends up to four joint matrices per vertex.
const char* const kModelVertex = R"(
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
uniform vec4 uTint;
uniform vec3 uEmission;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec3 vFromCamera;
out vec4 vColor;
out vec3 vEmission;
out vec2 vUv;
void main() {
    // Skinned: the joint matrices already include the model's world pose. Most vertices follow one joint
    // fully, and take the one-matrix path.
    mat4 model = uModel;
    if (uSkinned != 0) {
        model = uJoints[int(aJoints.x)];
        if (aWeights.x < 0.999) {
            model = aWeights.x * model + aWeights.y * uJoints[int(aJoints.y)] + aWeights.z * uJoints[int(aJoints.z)] +
                    aWeights.w * uJoints[int(aJoints.w)];
        }
    }
    vec4 world = model * vec4(aPosition, 1.0);
    vec4 color = aColor * uTint;
    if (uLit != 0) {
        vec3 n = normalize(mat3(model) * aNormal);
        float diffuse = max(dot(n, uToLight), 0.0);
        vec3 ambient = uAmbient * (0.75 + 0.25 * n.y);
        color.rgb *= ambient + uLightColor * diffuse;
    }
    vFromCamera = world.xyz - uCameraPosition;
    vColor = color;
    vEmission = uEmission;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

const char* const kModelFragment = R"(
in vec3 vFromCamera;
in vec4 vColor;
in vec3 vEmission;
in vec2 vUv;
uniform int uTextured;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
uniform vec3 uFog;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 color = vColor;
    if (uTextured != 0) color *= texture(uTexture, vUv);
    color.rgb += vEmission;
    float fog = uFog.z * clamp((length(vFromCamera) - uFog.x) * uFog.y, 0.0, 1.0);
    fragColor = vec4(mix(color.rgb, uFogColor, fog), color.a);
}
)";

}  // namespace

bool ModelPass::initialize(bool gles, std::string* error) {
    if (!program_.build("model", kModelVertex, kModelFragment, gles, error)) return false;
    viewProjection_ = program_.uniform("uViewProjection");
    model_ = program_.uniform("uModel");
    joints_ = program_.uniform("uJoints");
    skinned_ = program_.uniform("uSkinned");
    tint_ = program_.uniform("uTint");
    emission_ = program_.uniform("uEmission");
    lit_ = program_.uniform("uLit");
    toLight_ = program_.uniform("uToLight");
    lightColor_ = program_.uniform("uLightColor");
    ambient_ = program_.uniform("uAmbient");
    cameraPosition_ = program_.uniform("uCameraPosition");
    fogColor_ = program_.uniform("uFogColor");
    fog_ = program_.uniform("uFog");
    textured_ = program_.uniform("uTextured");
    texture_ = program_.uniform("uTexture");
    return true;
}

void ModelPass::release() {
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

GLuint ModelPass::textureFor(const ModelTexture* texture) {
    if (!texture) return 0;
    if (auto it = textures_.find(texture); it != textures_.end()) return it->second;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(texture->encoded.data(), static_cast<int>(texture->encoded.size()), &width,
                                            &height, &channels, 4);
    GLuint name = 0;
    if (pixels) {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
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

ModelPass::GpuModelMesh& ModelPass::gpuFor(const ModelMesh& mesh) {
    auto [it, fresh] = meshes_.try_emplace(mesh.id);
    GpuModelMesh& gpu = it->second;
    if (!fresh) return gpu;
    std::vector<float> v;
    const size_t n = mesh.positions.size();
    v.reserve(n * 20);
    for (size_t i = 0; i < n; ++i) {
        const glm::vec3 p = mesh.positions[i];
        const glm::vec3 nn = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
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
    const int sizes[] = {3, 3, 4, 2, 4, 4};
    size_t offset = 0;
    for (int a = 0; a < 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
        offset += sizes[a];
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    gpu.texture = textureFor(mesh.material.baseColorTexture);
    return gpu;
}

void ModelPass::draw(const RenderFrame& frame, const CameraPassContext& camera, RenderStats& stats) {
    if (frame.models.empty()) return;
    bool started = false;
    for (const ModelDraw& d : frame.models) {
        if (!d.mesh || !camera.visible(d.layer) || d.mesh->indices.empty()) continue;
        if (d.jointCount > static_cast<uint32_t>(kMaxJoints) || d.firstJoint + d.jointCount > frame.jointMatrices.size()) continue;
        const glm::vec3 centre(d.world * glm::vec4(d.mesh->boundsCentre, 1.0f));
        if (!camera.sphereInFrustum(centre, d.boundsRadius)) {
            ++stats.culledInstances;
            continue;
        }
        if (!started) {
            started = true;
            program_.use();
            glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(camera.viewProjection));
            glUniform3fv(toLight_, 1, glm::value_ptr(camera.toLight));
            glUniform3fv(lightColor_, 1, glm::value_ptr(camera.lightColor));
            glUniform3fv(ambient_, 1, glm::value_ptr(camera.ambient));
            glUniform3fv(cameraPosition_, 1, glm::value_ptr(camera.position));
            glUniform3fv(fogColor_, 1, glm::value_ptr(camera.fogColor));
            glUniform3fv(fog_, 1, glm::value_ptr(camera.fog));
            glUniform1i(texture_, 0);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glFrontFace(GL_CW);
        }
        GpuModelMesh& gpu = gpuFor(*d.mesh);
        glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(d.world));
        glUniform1i(skinned_, d.jointCount > 0 ? 1 : 0);
        if (d.jointCount > 0)
            glUniformMatrix4fv(joints_, static_cast<GLsizei>(d.jointCount), GL_FALSE, glm::value_ptr(frame.jointMatrices[d.firstJoint]));
        glUniform4fv(tint_, 1, glm::value_ptr(d.tint));
        glUniform3fv(emission_, 1, glm::value_ptr(d.mesh->material.emission));
        glUniform1i(lit_, d.lit && !d.mesh->material.unlit ? 1 : 0);
        glUniform1i(textured_, gpu.texture != 0 ? 1 : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gpu.texture);
        glBindVertexArray(gpu.vertexArray);
        glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        ++stats.meshInstances;
    }
    if (!started) return;
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
}

}  // namespace sl
