// What the gameplay rules need to know of the hit that killed a character.
#pragma once

namespace sl {
class GameObject;
}

// True when the killing hit on that character was a head shot.
bool killedByHeadShot(const sl::GameObject& character);
