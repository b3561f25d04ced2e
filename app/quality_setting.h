// The stored "Quality" setting handed to the renderer. A fresh install (no stored value) starts at the
// level the graphics found can carry; the window stores that choice so the settings slider shows it.
// Depends on: the preferences store, the renderer.
#pragma once

#include "render/graphics_info.h"

namespace sl {

class Renderer;

inline constexpr const char* kQualityKey = "Quality";

// The setting in force: the stored value, or the graphics' default (stored too when `storeDefault`).
float qualitySetting(const GraphicsInfo& graphics, bool storeDefault);
// Hands the setting in force to the renderer (cheap: call it each frame, the slider may have moved).
void applyQualitySetting(Renderer& renderer, const GraphicsInfo& graphics, bool storeDefault);

}  // namespace sl
