// What a launch sets up before its first scene, shared by the headless runner and screenshot runs: the
// analytics records in the data folder, the shared state, the services hub (kept across scene loads) and
// the one "focus gained" of start-up; and opening a level as level selection does.
// Depends on: engine/core/world.h.
#pragma once

#include <string>

namespace sl {
class World;
}

namespace sl::app {

void startUp(World& world, const std::string& dataDir);
// The simulated services' settings for the run (--services FILE, else the data folder's services.json,
// else the game's own). False, with a log line, when the named file cannot be read.
bool useServicesSettings(const std::string& dataDir, const std::string& servicesFile);
// Lets the services' start-up chain finish (virtual time), then the shared state as level selection leaves it (level N, the equipped weapon), then the gameplay scene.
bool openLevel(World& world, int level);

}  // namespace sl::app
