// The text of the service stand-ins' own screens (ad panels, service dialogs): a centred, non-raycast
// label placed on its parent's middle.
// Depends on: engine/ui (rect transform, text).
#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sl::sdk {

// A label `name` under `parent`, `at` from its parent's centre, `extent` in size.
inline Text* centredText(World& w, GameObject& parent, const char* name, const std::string& text, float size,
                         glm::vec2 at, glm::vec2 extent) {
    GameObject& o = w.createObject(name, &parent);
    o.addComponent<RectTransform>()->place({0.5f, 0.5f}, at, extent);
    auto* t = o.addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = Text::Alignment::Center;
    t->raycastTarget = false;
    return t;
}

}  // namespace sl::sdk
