/*
 * Finds, decodes and caches the clips of one folder by name. On a cache miss get calls load, which
 * checks the name, looks for a matching file and has loadClipFile decode it.
 */
#include "engine/audio/clip_library.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/ogg_decoder.h"
#include "engine/audio/wav_decoder.h"
#include "engine/core/log.h"

namespace sl {

ClipDecodeResult loadClipFile(const std::filesystem::path& path, std::string clipName) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {nullptr, "cannot open '" + path.string() + "'"};
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The content picks the decoder, not the extension: a .wav file that begins with OggS is
    // decoded as Ogg.
    if (bytes.size() >= 4 && bytes[0] == 'O' && bytes[1] == 'g' && bytes[2] == 'g' && bytes[3] == 'S')
        return decodeOgg(bytes, std::move(clipName));
    return decodeWav(bytes, std::move(clipName));
}

ClipLibrary::ClipLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

ClipPtr ClipLibrary::get(std::string_view name) {
    const std::string key(name);
    if (auto found = clips_.find(key); found != clips_.end()) return found->second;
    ClipPtr clip = load(key);
    // A failed load is stored as null too, so a file that appears later goes unnoticed unless add
    // replaces the entry.
    clips_.emplace(key, clip);
    return clip;
}

// Consults the cache alone: a clip not yet requested counts as absent.
bool ClipLibrary::has(std::string_view name) const {
    auto found = clips_.find(std::string(name));
    return found != clips_.end() && found->second != nullptr;
}

void ClipLibrary::add(std::string name, ClipPtr clip) { clips_[std::move(name)] = std::move(clip); }

ClipPtr ClipLibrary::load(const std::string& name) {
    const std::filesystem::path relative(name);
    // Two dots are refused anywhere in the name, so step..1 fails as well.
    if (name.empty() || relative.is_absolute() || name.find("..") != std::string::npos) {
        Log::error("audio: refusing clip name '" + name + "' (a plain name inside the sounds folder is expected)");
        return nullptr;
    }
    std::vector<std::filesystem::path> candidates;
    if (relative.has_extension()) {
        candidates.push_back(folder_ / relative);
    } else {
        // Without an extension, WAV is preferred over OGG.
        candidates.push_back(folder_ / (name + ".wav"));
        candidates.push_back(folder_ / (name + ".ogg"));
    }
    for (const auto& path : candidates) {
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(path, ignored)) continue;
        ClipDecodeResult result = loadClipFile(path, relative.stem().string());
        if (!result) Log::error("audio: cannot decode clip '" + name + "': " + result.error);
        // The first existing file settles the result: when a WAV fails to decode, the OGG is not
        // tried.
        return result.clip;
    }
    std::string tried;
    for (const auto& path : candidates) tried += (tried.empty() ? "" : ", ") + path.filename().string();
    Log::error("audio: clip '" + name + "' not found in '" + folder_.string() + "' (tried " + tried + ")");
    return nullptr;
}

}  // namespace sl
