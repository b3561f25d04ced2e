// A key for a button: when the named input button ("Cancel" by default: Escape, a pad's B) is pressed,
// the button on this object is clicked as a finger would click it, provided a finger could: the object is
// on screen, its button enabled and interactable, and no modal layer lies over it (so Escape backs out of
// the top-most dialog only). One shortcut acts per frame, so a key that opens a screen does not also press
// the new screen's own shortcut for the same key in that frame.
// Depends on: engine/core component, button.h, input.h, ui_system.h.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace sl {

class KeyShortcut : public Component {
    SL_COMPONENT(KeyShortcut, Component)
public:
    std::string button = "Cancel";

protected:
    void onUpdate() override;

private:
    static inline uint64_t lastFrame_ = UINT64_MAX;
    static inline const void* lastWorld_ = nullptr;
};

}  // namespace sl
