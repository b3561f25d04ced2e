#include "engine/model/model_library.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/model/gltf_reader.h"

namespace sl {

std::shared_ptr<const ModelAsset> ModelLibrary::loadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "model file " + path + " cannot be read";
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return readGlb(bytes, path, error);
}

std::shared_ptr<const ModelAsset> ModelLibrary::get(std::string_view name) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const ModelAsset>, std::less<>> cache;
    std::lock_guard<std::mutex> hold(lock);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string error;
    std::shared_ptr<const ModelAsset> model;
    if (name.empty() || name.find("..") != std::string_view::npos) {
        error = "model \"" + std::string(name) + "\": not a model name";
    } else {
        model = loadFile(Resources::assetsDir() + "/models/" + std::string(name) + ".glb", &error);
    }
    if (!model) Log::error(error);
    cache.emplace(std::string(name), model);
    return model;
}

}  // namespace sl
