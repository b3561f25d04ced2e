// Models by name, loaded once per process from <assets>/models/<name>.glb and kept (frames and poses
// point into them). A missing or broken file is reported once and then reads as null, so a prefab that
// names it builds and simply draws nothing.
// Depends on: gltf_reader.h, engine/core resources and log.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/model/model_asset.h"

namespace sl {

class ModelLibrary {
public:
    static std::shared_ptr<const ModelAsset> get(std::string_view name);
    // Whether `name` has been read (or tried) in this process, so a later get costs no reading.
    static bool isCached(std::string_view name);
    // Loads from a file path (for tests and tools); not cached, and shared clips are not fetched.
    static std::shared_ptr<const ModelAsset> loadFile(const std::string& path, std::string* error);
    // `model` with the clips of `source` fitted to its skeleton: channels go to the nodes of the same names,
    // translations keep their offsets from the rest pose scaled by the ratio of the two rest poses (a taller
    // person's hips bob higher), and strides scale with the hips' height.
    static std::shared_ptr<const ModelAsset> withClipsOf(const ModelAsset& model, const ModelAsset& source);
};

}  // namespace sl
