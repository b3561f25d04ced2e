/*
 * Reads .glb files into models and keeps one shared result per name for the life of the process. A
 * get looks in the cache first, then reads the file, borrows clips from the model's clip source
 * when it has none, and last adopts the baked reach boxes for the finished model. Failures are
 * cached as null too. One lock guards the cache and is held through the whole of a load.
 */
#include "engine/model/model_library.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/model/gltf_reader.h"
#include "engine/model/pose_reach.h"

namespace sl {

// The path doubles as the name handed to readGlb. Errors come back only through `error`, which may
// be null when the file cannot be opened.
std::shared_ptr<const ModelAsset> ModelLibrary::loadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "model file " + path + " cannot be read";
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return readGlb(bytes, path, error);
}

std::shared_ptr<const ModelAsset> ModelLibrary::withClipsOf(const ModelAsset& model, const ModelAsset& source) {
    auto fitted = std::make_shared<ModelAsset>(model);
    auto restLength = [](const ModelAsset& m, int node) { return glm::length(m.nodes[node].rest.translation); };
    // Stays 1 when either skeleton lacks "Hips" or the source's hips rest at their parent's
    // origin, which would divide by zero. Hips resting at 1.2 against 1.0 turn a stride of 1.5 m
    // into 1.8 m.
    float strideScale = 1.0f;
    if (const int a = model.findNode("Hips"), b = source.findNode("Hips"); a >= 0 && b >= 0 && restLength(source, b) > 1e-4f)
        strideScale = restLength(model, a) / restLength(source, b);
    for (const ModelClip& clip : source.clips) {
        ModelClip out;
        out.name = clip.name;
        out.length = clip.length;
        out.loop = clip.loop;
        out.stride = clip.stride * strideScale;
        for (const ModelChannel& channel : clip.channels) {
            const int node = model.findNode(source.nodes[channel.node].name);
            // A bone this model lacks simply loses its channel; the rest of the clip still plays.
            if (node < 0) continue;
            ModelChannel c = channel;
            c.node = node;
            if (c.path == ModelChannel::Path::Translation) {
                const glm::vec3 from = source.nodes[channel.node].rest.translation;
                const glm::vec3 to = model.nodes[node].rest.translation;
                const float scale = glm::length(from) > 1e-4f ? glm::length(to) / glm::length(from) : 1.0f;
                // With rest heights of 1.0 in the source and 1.2 here, a key at 0.95 becomes 1.2 +
                // (0.95 - 1.0) * 1.2 = 1.14.
                for (glm::vec4& v : c.values) v = glm::vec4(to + (glm::vec3(v) - from) * scale, 0.0f);
            }
            out.channels.push_back(std::move(c));
        }
        // Fitted clips go after the model's own, so findClip prefers an own clip of the same name.
        fitted->clips.push_back(std::move(out));
    }
    return fitted;
}

namespace {
// Recursive because get calls itself for a clip source while holding it.
std::recursive_mutex cacheMutex;
// A null value marks a name that was tried and failed. std::less<> lets a string_view be looked up
// without building a string.
std::map<std::string, std::shared_ptr<const ModelAsset>, std::less<>> cache;
}  // namespace

bool ModelLibrary::isCached(std::string_view name) {
    std::unique_lock<std::recursive_mutex> lock(cacheMutex);
    return cache.find(name) != cache.end();
}

std::shared_ptr<const ModelAsset> ModelLibrary::get(std::string_view name) {
    std::unique_lock<std::recursive_mutex> lock(cacheMutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string error;
    std::shared_ptr<const ModelAsset> model;
    if (name.empty() || name.find("..") != std::string_view::npos) {
        error = "model \"" + std::string(name) + "\": not a model name";
    } else {
        model = loadFile(Resources::assetsDir() + "/models/" + std::string(name) + ".glb", &error);
    }
    if (!model) Log::error(error);
    // Stored before the clip source is fetched, so two models naming each other end: the inner get
    // finds this entry, still without clips, and the pairing is refused.
    cache.emplace(std::string(name), model);
    if (model && !model->clipSource.empty() && model->clips.empty()) {
        // The shared clips are loaded once (the lock is recursive); a source must have clips of its own.
        std::shared_ptr<const ModelAsset> source = model->clipSource == name ? nullptr : get(model->clipSource);
        if (source && source->clipSource.empty()) model = withClipsOf(*model, *source);
        else Log::error("model " + std::string(name) + ": its clips \"" + model->clipSource + "\" cannot be used");
        cache[std::string(name)] = model;
    }
    if (model && !model->clips.empty()) {
        // The boxes its clips can reach, baked beside the model; without a usable file they are worked out
        // in play as each clip is first asked for.
        std::string why;
        const std::string path = Resources::assetsDir() + "/models/" + std::string(name) + ".reach";
        const PoseReach::BakedStatus status = PoseReach::adoptBaked(model, path, why);
        if (status == PoseReach::BakedStatus::Stale || status == PoseReach::BakedStatus::Damaged)
            Log::warning("model " + std::string(name) + ": baked reach " + toString(status) + " (" + why +
                         "); working it out in play");
    }
    return model;
}

}  // namespace sl
