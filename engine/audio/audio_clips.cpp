/*
 * Looks clips up in a library kept per sounds folder and built on first use.
 */
#include "engine/audio/audio_clips.h"

#include <map>
#include <memory>
#include <string>

#include "engine/core/resources.h"

namespace sl {

ClipLibrary& AudioClips::library() {
    // Libraries of earlier folders stay here, so references already handed out remain valid.
    static std::map<std::string, std::unique_ptr<ClipLibrary>> libraries;
    const std::string folder = Resources::assetsDir() + "/sounds";
    auto& library = libraries[folder];
    if (!library) library = std::make_unique<ClipLibrary>(folder);
    return *library;
}

ClipPtr AudioClips::get(std::string_view name) { return library().get(name); }

}  // namespace sl
