// Clips by name from one folder (assets/sounds): "rifle_shot" finds rifle_shot.wav, else rifle_shot.ogg;
// a name with its extension finds that file. Each clip is decoded once and kept for the library's life,
// so a name always answers the same clip. A missing or undecodable clip is reported once per name (an
// error line in the engine's log) and answers nullptr every time, which callers treat as "no sound".
// Clips made in code (tests, synthesised sounds) can be added under a name.
// Depends on: audio_clip.h, the WAV and Ogg decoders, engine/core/log.h. Not thread-safe: the main
// thread owns it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/audio_clip.h"

namespace sl {

// Reads a file and picks the decoder by the file's first bytes ("RIFF" or "OggS").
ClipDecodeResult loadClipFile(const std::filesystem::path& path, std::string clipName);

class ClipLibrary {
public:
    explicit ClipLibrary(std::filesystem::path folder = {});

    // The clip of that name, decoded on first use; nullptr (reported once) when there is none.
    ClipPtr get(std::string_view name);
    bool has(std::string_view name) const;
    void add(std::string name, ClipPtr clip);

    const std::filesystem::path& folder() const { return folder_; }

private:
    ClipPtr load(const std::string& name);

    std::filesystem::path folder_;
    std::unordered_map<std::string, ClipPtr> clips_;  // a nullptr entry remembers a reported miss
};

}  // namespace sl
