// The named buttons and axes the input mapping reads, with the keys and pad controls they default to.
// Names the input map already has (the engine's defaults, or settings loaded by the game) are kept as
// they are; only missing ones are added, so every name the mapping reads exists and none is reported as
// unknown.
// Depends on: engine/ui/input_map.h.
#pragma once

namespace sl {
class InputMap;
}

void addPlayerInputBindings(sl::InputMap& map);
