// The quality setting: the store's value or the renderer's default.
#include "app/quality_setting.h"

#include "engine/core/preferences.h"
#include "render/renderer.h"

namespace sl {

float qualitySetting(const GraphicsInfo& graphics, bool storeDefault) {
    Preferences& store = Preferences::store();
    // The key's presence decides, not its value, so a stored 0 still counts as a choice.
    if (store.hasKey(kQualityKey)) return store.getFloat(kQualityKey, defaultQualitySetting(graphics));
    const float chosen = defaultQualitySetting(graphics);
    // Once written, the key is found by the next call; without this, each call works the default
    // out afresh.
    if (storeDefault) store.setFloat(kQualityKey, chosen);
    return chosen;
}

void applyQualitySetting(Renderer& renderer, const GraphicsInfo& graphics, bool storeDefault) {
    renderer.setQuality(qualitySetting(graphics, storeDefault));
}

}  // namespace sl
