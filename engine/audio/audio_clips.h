// The game's clips by name, shared by every world in the process: one clip library over the sounds
// folder of the assets (Resources::assetsDir() + "/sounds"), so a clip is decoded once however many
// worlds (tests, levels) use it. Also lets scene documents name clips: a component field of type ClipPtr
// is written as the clip's name ("clip": "rifle_shot") or null; an unknown name logs one error and leaves
// the field empty, which plays nothing.
// Depends on: clip_library.h, engine/core (field traits, resources, log). Main thread only.
#pragma once

#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_library.h"
#include "engine/core/field_traits.h"

namespace sl {

class AudioClips {
public:
    // The clip of that name; nullptr (logged once per name) when there is none.
    static ClipPtr get(std::string_view name);
    // The library of the current assets folder (a change of folder starts a fresh one).
    static ClipLibrary& library();
};

template <>
struct FieldTraits<ClipPtr> {
    static void read(const FieldReader& r, ClipPtr& v, LoadContext&) {
        if (r.isNull()) {
            v = nullptr;
            return;
        }
        if (!r.isString()) r.fail("expected a clip name");
        v = AudioClips::get(r.asString());
    }
    static void remap(ClipPtr&, const RemapTable&) {}
};

}  // namespace sl
