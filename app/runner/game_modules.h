// Every component type of the engine and the game, for entry points that load the game's scenes.
#pragma once

namespace sl::app {
void registerGameModules();
}
