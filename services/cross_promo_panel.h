// The cross-promotion interstitial's panel when the scene gives none: a full-screen panel drawn with our
// UI, above the game, with the promoted game's picture (clickable: its store page), an install button
// that pulses, the 3 s countdown and the close control that replaces it. The hub fills and drives it.
// Depends on: engine/core, engine/ui, install_button_animation.h.
#pragma once

#include "engine/core/ref.h"

namespace sl {
class World;
class Text;
class Image;
}

struct CrossPromoPanel {
    sl::ObjectRef CPInter, CPImageClickable, crossImage, CrossAdTimer, CPAdClose;
    sl::Ref<sl::Image> CPImage;
    sl::Ref<sl::Text> title, timerText;
};

// Built inactive and kept across scene loads.
CrossPromoPanel buildCrossPromoPanel(sl::World& world);
