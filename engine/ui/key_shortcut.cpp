#include "engine/ui/key_shortcut.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/input.h"
#include "engine/ui/ui_system.h"

namespace sl {

SL_DEFINE_COMPONENT(KeyShortcut, Component) { t.field("button", &KeyShortcut::button); }

void KeyShortcut::onUpdate() {
    World& w = world();
    const Input& input = w.system<Input>();
    // With nothing pressed anywhere this frame (almost every frame) no named button reads pressed: the
    // name is not looked up at all.
    if (!input.anyButtonActivity()) return;
    if (!input.map().has(button) || !input.buttonPressed(button)) return;
    const uint64_t frame = w.clock().frameCount();
    if (lastWorld_ == &w && lastFrame_ == frame) return;  // another shortcut took this press
    Button* b = gameObject().getComponent<Button>();
    if (!b || !b->isActiveAndEnabled() || !b->interactable || !w.system<UiSystem>().isReachable(gameObject())) return;
    lastWorld_ = &w;
    lastFrame_ = frame;
    b->click();
}

}  // namespace sl
