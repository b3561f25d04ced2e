// glTF 2.0 binary to ModelAsset, through tinygltf. glTF is right-handed (+Y up, a model's front towards
// +Z); the engine is left-handed with the same up and forward, so every position, direction, rotation and
// matrix is mirrored in X here, and each triangle's order is turned round so that front faces stay front
// faces for the renderer's culling.
#include "engine/model/gltf_reader.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tiny_gltf.h>

namespace sl {
namespace {

// Shared by all loads and atomic, so meshes read on different threads still get different ids.
// Counting starts at 1.
std::atomic<uint64_t> nextMeshId{1};

glm::vec3 mirror(glm::vec3 v) { return {-v.x, v.y, v.z}; }
// A mirror in X leaves a turn about X as it is and reverses turns about Y and Z, hence the kept x
// and the negated y and z. A quarter turn about Y, (w 0.707, y 0.707), becomes (w 0.707, y
// -0.707).
glm::quat mirror(glm::quat q) { return glm::quat(q.w, q.x, -q.y, -q.z); }
// The scale matrix is its own inverse, so mirror(a) * mirror(b) equals mirror(a * b): chains of
// nodes and inverse bind matrices stay consistent when each matrix is mirrored on its own. A
// translation of (3, 1, 2) becomes (-3, 1, 2).
glm::mat4 mirror(glm::mat4 m) {
    const glm::mat4 s = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
    return s * m * s;
}

// Thrown by the helpers below for content that cannot be taken over. readGlb catches it and puts
// its text into the caller's error string, so the messages are written to follow the model's name.
class Fail : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads an accessor as floats, `components` per element (normalised integers become 0..1).
std::vector<float> readFloats(const tinygltf::Model& model, int accessorIndex, int components) {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model.accessors.size())) throw Fail("an accessor is missing");
    const tinygltf::Accessor& a = model.accessors[accessorIndex];
    const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    // The count must match exactly, because callers cut the flat result into groups of this size.
    if (have != components) throw Fail("an accessor has " + std::to_string(have) + " components, not " + std::to_string(components));
    std::vector<float> out(a.count * components, 0.0f);
    if (a.bufferView < 0) return out;  // all zeros, as the format says
    if (a.bufferView >= static_cast<int>(model.bufferViews.size())) throw Fail("a buffer view is missing");
    const tinygltf::BufferView& view = model.bufferViews[a.bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) throw Fail("a buffer is missing");
    const std::vector<unsigned char>& data = model.buffers[view.buffer].data;
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
    if (componentSize <= 0) throw Fail("an accessor has an unknown component type");
    const size_t elementSize = static_cast<size_t>(componentSize) * components;
    // A stride of 0 means the elements are tightly packed. Three floats then advance by 12 bytes;
    // interleaved with another three-float attribute the view would state 24.
    const size_t stride = view.byteStride ? view.byteStride : elementSize;
    const size_t start = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a whole stride: 3 elements of 12 bytes with
    // stride 24 take 24 * 2 + 12 = 60 bytes. The range has to fit both the buffer and the view.
    // Testing count first keeps the unsigned count - 1 from wrapping round on an empty accessor.
    if (a.count > 0 && (start + stride * (a.count - 1) + elementSize > data.size() ||
                        a.byteOffset + stride * (a.count - 1) + elementSize > view.byteLength))
        throw Fail("an accessor reaches past its buffer");
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* element = data.data() + start + stride * i;
        for (int c = 0; c < components; ++c) {
            const unsigned char* p = element + static_cast<size_t>(c) * componentSize;
            float v = 0.0f;
            switch (a.componentType) {
                // memcpy rather than a pointer cast, since the bytes in the buffer need not be
                // aligned for the type.
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = a.normalized ? *p / 255.0f : *p; break;
                case TINYGLTF_COMPONENT_TYPE_BYTE: {
                    const auto b = static_cast<int8_t>(*p);
                    // Signed types have one more negative value than positive ones: -128 / 127
                    // would be about -1.008, so it is held at -1. The 16-bit case below does the
                    // same with -32768.
                    v = a.normalized ? std::max(b / 127.0f, -1.0f) : b;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t u;
                    std::memcpy(&u, p, 2);
                    v = a.normalized ? u / 65535.0f : u;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    int16_t s;
                    std::memcpy(&s, p, 2);
                    v = a.normalized ? std::max(s / 32767.0f, -1.0f) : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t u;
                    std::memcpy(&u, p, 4);
                    v = static_cast<float>(u);
                    break;
                }
                // Reached by types whose size is known to tinygltf but which have no case here,
                // such as double.
                default: throw Fail("an accessor has an unsupported component type");
            }
            out[i * components + c] = v;
        }
    }
    return out;
}

// Goes through readFloats, so the accessor gets the same checks and the integer widths handled
// there are accepted. Whether an index fits the vertex list is tested by readPrimitive, which
// knows the vertex count.
std::vector<uint32_t> readIndices(const tinygltf::Model& model, int accessorIndex) {
    const std::vector<float> f = readFloats(model, accessorIndex, 1);
    std::vector<uint32_t> out(f.size());
    for (size_t i = 0; i < f.size(); ++i) out[i] = static_cast<uint32_t>(f[i]);
    return out;
}

// Gives the accessor's index, or -1 when the primitive lacks the attribute; readPrimitive takes -1
// as "not there" for optional attributes and as an error for positions.
int attribute(const tinygltf::Primitive& p, const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

// Groups a flat list into vectors of N floats, so 12 floats with N = 3 give 4 vectors. V must be
// exactly N floats laid out in a row, because each one is filled by a raw copy.
template <class V, int N>
std::vector<V> asVectors(const std::vector<float>& f) {
    std::vector<V> out(f.size() / N);
    for (size_t i = 0; i < out.size(); ++i) std::memcpy(glm::value_ptr(out[i]), &f[i * N], sizeof(float) * N);
    return out;
}

// Starts from ModelMaterial's defaults and overwrites only what the file states in the expected
// size; an index outside the list, such as -1 for a primitive without a material, returns the
// defaults. The texture is kept as a pointer into `textures`, so that vector must not be resized
// or copied elsewhere afterwards.
ModelMaterial readMaterial(const tinygltf::Model& model, int index, const std::vector<ModelTexture>& textures) {
    ModelMaterial m;
    if (index < 0 || index >= static_cast<int>(model.materials.size())) return m;
    const tinygltf::Material& src = model.materials[index];
    m.name = src.name;
    const auto& base = src.pbrMetallicRoughness.baseColorFactor;
    if (base.size() == 4) m.baseColor = glm::vec4(base[0], base[1], base[2], base[3]);
    if (src.emissiveFactor.size() == 3) m.emission = glm::vec3(src.emissiveFactor[0], src.emissiveFactor[1], src.emissiveFactor[2]);
    const int texture = src.pbrMetallicRoughness.baseColorTexture.index;
    if (texture >= 0 && texture < static_cast<int>(model.textures.size())) {
        // Two steps: the material names a texture, and the texture names an image. ModelTexture
        // entries are per image, so the second index is the one to use. An image without bytes
        // leaves the material untextured.
        const int image = model.textures[texture].source;
        if (image >= 0 && image < static_cast<int>(textures.size()) && !textures[image].encoded.empty())
            m.baseColorTexture = &textures[image];
    }
    m.unlit = src.extensions.count("KHR_materials_unlit") > 0;
    return m;
}

// Builds one mesh from one primitive: reads and mirrors the vertex data, turns the triangles
// round, fills in missing normals, then works out bounds and material. Positions set the vertex
// count that every other attribute has to match. Anything that does not fit throws, which ends the
// load of the whole model.
ModelMesh readPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& p, const std::vector<ModelTexture>& textures) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES) throw Fail("a mesh is not made of triangles");
    ModelMesh mesh;
    const int position = attribute(p, "POSITION");
    if (position < 0) throw Fail("a mesh has no positions");
    mesh.positions = asVectors<glm::vec3, 3>(readFloats(model, position, 3));
    const size_t n = mesh.positions.size();
    for (glm::vec3& v : mesh.positions) v = mirror(v);
    // An empty list passes, as these attributes are optional; a filled one must have one entry per
    // position, since one index addresses all the lists.
    auto sized = [&](auto& list, const char* what) {
        if (!list.empty() && list.size() != n) throw Fail(std::string("a mesh's ") + what + " do not match its positions");
    };
    if (int a = attribute(p, "NORMAL"); a >= 0) {
        mesh.normals = asVectors<glm::vec3, 3>(readFloats(model, a, 3));
        for (glm::vec3& v : mesh.normals) v = mirror(v);
    }
    sized(mesh.normals, "normals");
    if (int a = attribute(p, "COLOR_0"); a >= 0) {
        // The accessor's type is needed before readFloats can be asked for 3 or 4 components. at()
        // throws on a bad index, and readGlb reports that like a Fail.
        const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(model.accessors.at(a).type));
        if (components == 4) mesh.colors = asVectors<glm::vec4, 4>(readFloats(model, a, 4));
        else {
            // Colours without alpha become opaque, so later code deals with vec4 only.
            for (const glm::vec3& c : asVectors<glm::vec3, 3>(readFloats(model, a, 3))) mesh.colors.emplace_back(c, 1.0f);
        }
    }
    sized(mesh.colors, "colours");
    // UVs are not mirrored: they belong to the vertex, and moving the vertex in space does not
    // change which texel it shows.
    if (int a = attribute(p, "TEXCOORD_0"); a >= 0) mesh.uvs = asVectors<glm::vec2, 2>(readFloats(model, a, 2));
    sized(mesh.uvs, "UVs");
    const int joints = attribute(p, "JOINTS_0"), weights = attribute(p, "WEIGHTS_0");
    // Skinning needs both lists. With only one of them the mesh is kept as a rigid one.
    if (joints >= 0 && weights >= 0) {
        mesh.joints = asVectors<glm::vec4, 4>(readFloats(model, joints, 4));
        mesh.weights = asVectors<glm::vec4, 4>(readFloats(model, weights, 4));
        sized(mesh.joints, "joints");
        sized(mesh.weights, "weights");
    }
    if (p.indices >= 0) mesh.indices = readIndices(model, p.indices);
    else {
        // Without indices the vertices are already in triangle order, so 0, 1, 2, ... describes
        // the same mesh and the steps below need no second case.
        mesh.indices.resize(n);
        for (size_t i = 0; i < n; ++i) mesh.indices[i] = static_cast<uint32_t>(i);
    }
    // The loops below work in threes and would leave out a remainder without a word.
    if (mesh.indices.size() % 3 != 0) throw Fail("a mesh's indices are not whole triangles");
    // Mirrored in X, a front face seen from outside turns from counter-clockwise to clockwise in the file's
    // right-handed terms; drawn through the engine's left-handed projection it reads counter-clockwise
    // again, so each triangle is turned round to the clockwise order the renderer culls by.
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) std::swap(mesh.indices[t + 1], mesh.indices[t + 2]);
    // Has to come before the normals are made, which use the indices to look up positions.
    for (uint32_t i : mesh.indices)
        if (i >= n) throw Fail("a mesh's index points past its vertices");
    if (mesh.normals.empty()) {
        // Flat normals from the faces, summed per vertex.
        mesh.normals.assign(n, glm::vec3(0.0f));
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const glm::vec3 &a = mesh.positions[mesh.indices[t]], &b = mesh.positions[mesh.indices[t + 1]],
                            &c = mesh.positions[mesh.indices[t + 2]];
            // The cross product is left unnormalised on purpose of weighting: its length is twice
            // the triangle's area, so large faces count for more in a shared vertex. With a = (0,
            // 0, 0), b = (0, 1, 0) and c = (1, 0, 0) it is (0, 0, 1).
            const glm::vec3 face = glm::cross(c - a, b - a);  // clockwise front faces
            for (int k = 0; k < 3; ++k) mesh.normals[mesh.indices[t + k]] += face;
        }
        // A vertex used by no triangle, or only by ones without area, has a zero sum that cannot
        // be normalised; it gets straight up instead.
        for (glm::vec3& v : mesh.normals) v = glm::length(v) > 0.0f ? glm::normalize(v) : glm::vec3(0, 1, 0);
    }
    glm::vec3 lo(0.0f), hi(0.0f);
    // Starting from a real vertex keeps the origin out of the box. For x from 4 to 6 the centre is
    // 5; started from zero it would come out as 3. A mesh without vertices keeps zero bounds.
    if (n > 0) lo = hi = mesh.positions[0];
    for (const glm::vec3& v : mesh.positions) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    mesh.boundsCentre = (lo + hi) * 0.5f;
    // The sphere sits at the box's centre and reaches to the farthest vertex, so it encloses all
    // of them, though a smaller sphere may exist.
    for (const glm::vec3& v : mesh.positions) mesh.boundsRadius = std::max(mesh.boundsRadius, glm::length(v - mesh.boundsCentre));
    mesh.material = readMaterial(model, p.material, textures);
    mesh.id = nextMeshId.fetch_add(1);
    return mesh;
}

// Primitives without a texture or emission, all lit (or all unlit), and all skinned (or all rigid), become
// one: the material's colour is multiplied into each vertex's colour.
std::vector<ModelMesh> mergePlainPrimitives(std::vector<ModelMesh> primitives) {
    // The base colour is no obstacle to merging, because it moves into the vertices; a texture or
    // an emission has no place there.
    auto plain = [](const ModelMesh& m) {
        return !m.material.baseColorTexture && m.material.emission == glm::vec3(0.0f);
    };
    std::vector<ModelMesh> out;
    ModelMesh merged;
    bool any = false;
    for (ModelMesh& p : primitives) {
        // The first plain primitive decides whether the group is lit or unlit, skinned or rigid.
        // Later ones that differ are passed through as they are, even if they would match each
        // other.
        const bool fits = plain(p) && (!any || (p.material.unlit == merged.material.unlit &&
                                                p.joints.empty() == merged.joints.empty()));
        if (!fits) {
            out.push_back(std::move(p));
            continue;
        }
        if (!any) {
            merged.material.name = "merged";
            merged.material.unlit = p.material.unlit;
            any = true;
        }
        // Taken before the positions are appended, as it is the shift for this primitive's
        // indices: with 4 vertices already merged, its index 2 becomes 6.
        const auto base = static_cast<uint32_t>(merged.positions.size());
        const size_t n = p.positions.size();
        for (size_t i = 0; i < n; ++i) {
            // Missing colours count as white and missing UVs as zero, so both lists stay as long
            // as the positions. A vertex colour of 0.5 under a base colour of 0.4 is stored as
            // 0.2.
            merged.colors.push_back((i < p.colors.size() ? p.colors[i] : glm::vec4(1.0f)) * p.material.baseColor);
            merged.uvs.push_back(i < p.uvs.size() ? p.uvs[i] : glm::vec2(0.0f));
        }
        merged.positions.insert(merged.positions.end(), p.positions.begin(), p.positions.end());
        // Normals need no filler, since readPrimitive has made them wherever the file had none.
        merged.normals.insert(merged.normals.end(), p.normals.begin(), p.normals.end());
        merged.joints.insert(merged.joints.end(), p.joints.begin(), p.joints.end());
        merged.weights.insert(merged.weights.end(), p.weights.begin(), p.weights.end());
        for (uint32_t index : p.indices) merged.indices.push_back(base + index);
    }
    if (any) {
        // Bounds are worked out afresh over all the vertices, as the spheres of the parts cannot
        // simply be added up.
        glm::vec3 lo = merged.positions.empty() ? glm::vec3(0.0f) : merged.positions[0], hi = lo;
        for (const glm::vec3& v : merged.positions) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        merged.boundsCentre = (lo + hi) * 0.5f;
        for (const glm::vec3& v : merged.positions)
            merged.boundsRadius = std::max(merged.boundsRadius, glm::length(v - merged.boundsCentre));
        // A new id, since the merged mesh is none of its parts; the ids those were given go
        // unused.
        merged.id = nextMeshId.fetch_add(1);
        // The merged mesh goes to the front and the others follow in their file order, so
        // positions in this list do not match the file's primitives. A single plain primitive
        // takes this path too.
        out.insert(out.begin(), std::move(merged));
    }
    return out;
}

// Reads a custom number from a glTF "extras" object; a missing object or key gives 0, so a caller
// that must tell "absent" from 0 has to ask for the key itself.
float extraNumber(const tinygltf::Value& extras, const char* key) {
    if (!extras.IsObject() || !extras.Has(key)) return 0.0f;
    const tinygltf::Value& v = extras.Get(key);
    return v.IsNumber() ? static_cast<float>(v.GetNumberAsDouble()) : 0.0f;
}

// Images are not decoded on load: their bytes are kept for the renderer.
bool keepEncoded(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
                 int size, void*) {
    // The bytes are copied because the pointer is only lent for the call. convert later finds them
    // in image.image.
    image->image.assign(bytes, bytes + size);
    image->width = image->height = 0;
    return true;
}

// Turns the parsed file into the asset. The order matters: textures come first because materials
// point at them, and the new node order must be known before skins and clips, whose node numbers
// are translated through newIndex.
std::shared_ptr<ModelAsset> convert(const tinygltf::Model& model, const std::string& name) {
    auto asset = std::make_shared<ModelAsset>();
    asset->name = name;
    if (model.asset.extras.IsObject() && model.asset.extras.Has("clips") && model.asset.extras.Get("clips").IsString())
        asset->clipSource = model.asset.extras.Get("clips").Get<std::string>();
    // Sized once, before any material is read: growing the vector later would leave the materials'
    // texture pointers dangling.
    asset->textures.resize(model.images.size());
    for (size_t i = 0; i < model.images.size(); ++i) {
        const tinygltf::Image& image = model.images[i];
        ModelTexture& t = asset->textures[i];
        t.name = image.name;
        // Bytes kept by keepEncoded are used first; otherwise they are taken from the image's
        // buffer view if it lies within its buffer. If neither applies the entry stays empty, but
        // keeps its place so that image indices still match.
        if (!image.image.empty()) {
            t.encoded = image.image;
        } else if (image.bufferView >= 0 && image.bufferView < static_cast<int>(model.bufferViews.size())) {
            const tinygltf::BufferView& view = model.bufferViews[image.bufferView];
            if (view.buffer >= 0 && view.buffer < static_cast<int>(model.buffers.size()) &&
                view.byteOffset + view.byteLength <= model.buffers[view.buffer].data.size()) {
                const auto* start = model.buffers[view.buffer].data.data() + view.byteOffset;
                t.encoded.assign(start, start + view.byteLength);
            }
        }
    }
    for (size_t i = 0; i < model.materials.size(); ++i)
        asset->materials.push_back(readMaterial(model, static_cast<int>(i), asset->textures));
    for (const tinygltf::Mesh& m : model.meshes) {
        std::vector<ModelMesh> primitives;
        for (const tinygltf::Primitive& p : m.primitives) primitives.push_back(readPrimitive(model, p, asset->textures));
        // One entry per glTF mesh, even if it has no primitives, so a node's mesh number can be
        // used unchanged.
        asset->meshes.push_back(mergePlainPrimitives(std::move(primitives)));
    }

    // Nodes parents first: a breadth-first walk from the roots gives the new order.
    const int count = static_cast<int>(model.nodes.size());
    std::vector<int> parentOf(count, -1);
    for (int i = 0; i < count; ++i)
        for (int child : model.nodes[i].children) {
            // Refuses a child that is out of range, already has a parent or is its own parent. A
            // child listed twice by the same node is caught by the parent test as well.
            if (child < 0 || child >= count || parentOf[child] != -1 || child == i) throw Fail("the node tree is not a tree");
            parentOf[child] = i;
        }
    std::vector<int> order, newIndex(count, -1);
    for (int i = 0; i < count; ++i)
        if (parentOf[i] == -1) order.push_back(i);
    // `order` grows while it is walked, which makes it the queue of the search. It is indexed
    // rather than iterated because push_back may move its storage.
    for (size_t k = 0; k < order.size(); ++k)
        for (int child : model.nodes[order[k]].children) order.push_back(child);
    // Nodes in a cycle all have a parent, so no root leads to them: if 1 and 2 are each other's
    // child, neither enters `order` and it comes out too short.
    if (static_cast<int>(order.size()) != count) throw Fail("the node tree has a cycle");
    // The inverse of `order`, from file number to new number: order {2, 0, 1} gives newIndex[2] =
    // 0, newIndex[0] = 1 and newIndex[1] = 2.
    for (int k = 0; k < count; ++k) newIndex[order[k]] = k;

    for (int k = 0; k < count; ++k) {
        const tinygltf::Node& src = model.nodes[order[k]];
        ModelNode node;
        node.name = src.name;
        // A parent's new number is lower than its child's, so one forward pass over the nodes can
        // build on finished parents.
        node.parent = parentOf[order[k]] >= 0 ? newIndex[parentOf[order[k]]] : -1;
        if (src.matrix.size() == 16) {
            glm::mat4 m;
            // Both glTF and glm store matrices column by column, so the 16 numbers are copied
            // straight across.
            for (int j = 0; j < 16; ++j) glm::value_ptr(m)[j] = static_cast<float>(src.matrix[j]);
            m = mirror(m);
            node.rest.translation = glm::vec3(m[3]);
            // The lengths of the first three columns are the scale; dividing them out leaves the
            // pure rotation that quat_cast expects.
            node.rest.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
            const glm::mat3 r(glm::vec3(m[0]) / node.rest.scale.x, glm::vec3(m[1]) / node.rest.scale.y,
                              glm::vec3(m[2]) / node.rest.scale.z);
            node.rest.rotation = glm::quat_cast(r);
        } else {
            if (src.translation.size() == 3)
                node.rest.translation = mirror(glm::vec3(src.translation[0], src.translation[1], src.translation[2]));
            // glTF lists a quaternion as x, y, z, w, while this glm constructor takes w first,
            // hence index 3 in front.
            if (src.rotation.size() == 4)
                node.rest.rotation = mirror(glm::normalize(glm::quat(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                                                                     static_cast<float>(src.rotation[1]), static_cast<float>(src.rotation[2]))));
            // Scale is not mirrored: the two sign changes in X cancel out for a scale along the
            // axes.
            if (src.scale.size() == 3) node.rest.scale = glm::vec3(src.scale[0], src.scale[1], src.scale[2]);
        }
        // Only the upper end is tested; -1 stands for "no mesh" and is passed on, and likewise for
        // the skin below.
        if (src.mesh >= static_cast<int>(model.meshes.size())) throw Fail("a node names a missing mesh");
        node.mesh = src.mesh;
        if (src.skin >= static_cast<int>(model.skins.size())) throw Fail("a node names a missing skin");
        node.skin = src.skin;
        asset->nodes.push_back(std::move(node));
    }

    for (const tinygltf::Skin& s : model.skins) {
        ModelSkin skin;
        for (int joint : s.joints) {
            if (joint < 0 || joint >= count) throw Fail("a skin names a missing joint");
            // Each joint is renumbered but keeps its place in the list, because the vertices'
            // joint indices and the inverse bind matrices both refer to that place.
            skin.joints.push_back(newIndex[joint]);
        }
        if (s.inverseBindMatrices >= 0) {
            const std::vector<float> f = readFloats(model, s.inverseBindMatrices, 16);
            if (f.size() / 16 != skin.joints.size()) throw Fail("a skin's inverse bind matrices do not match its joints");
            for (size_t j = 0; j < skin.joints.size(); ++j) {
                glm::mat4 m;
                std::memcpy(glm::value_ptr(m), &f[j * 16], sizeof(float) * 16);
                // Mirrored like the nodes and positions, so that a joint's world matrix times its
                // inverse bind still cancels out in the bind pose.
                skin.inverseBind.push_back(mirror(m));
            }
        } else {
            // The format's default when a skin gives no matrices is identity for each joint.
            skin.inverseBind.assign(skin.joints.size(), glm::mat4(1.0f));
        }
        asset->skins.push_back(std::move(skin));
    }
    for (const std::vector<ModelMesh>& primitives : asset->meshes)
        for (const ModelMesh& p : primitives)
            for (const glm::vec4& j : p.joints)
                for (int c = 0; c < 4; ++c)
                    if (j[c] < 0.0f || j[c] > 255.0f) throw Fail("a mesh's joint index is out of range");

    for (const tinygltf::Animation& a : model.animations) {
        ModelClip clip;
        clip.name = a.name;
        clip.stride = extraNumber(a.extras, "stride");
        // A clip loops unless it says otherwise. Has() is asked separately because extraNumber
        // returns 0 for a missing key too, which would read as "do not loop".
        clip.loop = !a.extras.IsObject() || !a.extras.Has("loop") || extraNumber(a.extras, "loop") != 0.0f;
        for (const tinygltf::AnimationChannel& c : a.channels) {
            if (c.target_node < 0 || c.target_node >= count) throw Fail("a clip animates a missing node");
            if (c.sampler < 0 || c.sampler >= static_cast<int>(a.samplers.size())) throw Fail("a clip's sampler is missing");
            const tinygltf::AnimationSampler& sampler = a.samplers[c.sampler];
            ModelChannel channel;
            channel.node = newIndex[c.target_node];
            if (c.target_path == "translation") channel.path = ModelChannel::Path::Translation;
            else if (c.target_path == "rotation") channel.path = ModelChannel::Path::Rotation;
            else if (c.target_path == "scale") channel.path = ModelChannel::Path::Scale;
            else continue;  // morph weights: not used
            // Cubic-spline samplers store two tangents beside each value, three entries per key,
            // which the one-value-per-key layout below cannot hold.
            if (sampler.interpolation == "CUBICSPLINE") throw Fail("a clip uses cubic-spline keys");
            channel.step = sampler.interpolation == "STEP";
            channel.times = readFloats(model, sampler.input, 1);
            const int components = channel.path == ModelChannel::Path::Rotation ? 4 : 3;
            const std::vector<float> values = readFloats(model, sampler.output, components);
            // Every key needs exactly one value, and at least one key must exist because
            // times.back() is read below.
            if (values.size() / components != channel.times.size() || channel.times.empty())
                throw Fail("a clip's keys and values do not match");
            for (size_t k = 0; k < channel.times.size(); ++k) {
                glm::vec4 v(0.0f);
                for (int j = 0; j < components; ++j) v[j] = values[k * components + j];
                // The same mirroring as for the nodes, on values stored as x, y, z, w: rotations
                // flip y and z, translations flip x, scales stay. Without it a clip would pull the
                // mirrored skeleton into unmirrored poses.
                if (channel.path == ModelChannel::Path::Rotation) v = glm::vec4(v.x, -v.y, -v.z, v.w);
                else if (channel.path == ModelChannel::Path::Translation) v.x = -v.x;
                channel.values.push_back(v);
                // Equal neighbouring times are allowed; only a step back is refused.
                if (k > 0 && channel.times[k] < channel.times[k - 1]) throw Fail("a clip's key times go backwards");
            }
            // The clip lasts until the latest key of its channels, measured from 0: channels
            // ending at 1.5 and 2 seconds give 2, even if the first key comes later than 0.
            clip.length = std::max(clip.length, channel.times.back());
            clip.channels.push_back(std::move(channel));
        }
        asset->clips.push_back(std::move(clip));
    }
    return asset;
}

}  // namespace

// Parses the bytes, then converts the result; each stage has its own try so that no std::exception
// leaves the function. On failure it returns null and fills `error`, which may itself be null; on
// success `error` is left untouched.
std::shared_ptr<const ModelAsset> readGlb(const std::vector<uint8_t>& bytes, const std::string& name, std::string* error) {
    tinygltf::TinyGLTF loader;
    // Must be set before loading, as tinygltf calls it for images while it parses.
    loader.SetImageLoader(&keepEncoded, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    bool ok = false;
    try {
        ok = !bytes.empty() && loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                           static_cast<unsigned int>(bytes.size()), "");
    } catch (const std::exception& e) {
        err = e.what();
    }
    if (!ok) {
        if (error) *error = "model " + name + ": not a readable glTF binary" + (err.empty() ? "" : " (" + err + ")");
        return nullptr;
    }
    try {
        return convert(model, name);
    } catch (const std::exception& e) {
        if (error) *error = "model " + name + ": " + e.what();
        return nullptr;
    }
}

}  // namespace sl
