// Reads a glTF 2.0 binary (.glb) into a ModelAsset: triangle meshes with normals, UVs and vertex colours,
// materials (base colour, its texture, emission, unlit), skins and animation clips. Images are kept encoded
// (the renderer decodes what it draws). A broken or unsupported file yields null and a message naming it;
// it never throws.
// Depends on: model_asset.h (tinygltf stays inside the .cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/model_asset.h"

namespace sl {

std::shared_ptr<const ModelAsset> readGlb(const std::vector<uint8_t>& bytes, const std::string& name,
                                          std::string* error);

}  // namespace sl
