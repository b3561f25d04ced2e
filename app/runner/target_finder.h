// Finds what a script's target selector names: a level object by name, or by role (the characters by their
// type, tyres, drones, explosives, getaway cars as VEHICLE, armed guards, snipers), live ones only (not a
// burst tyre, a shot drone or a blown-up explosive), nearest to the player first, and
// the point to aim at on its head or body. SCENERY is a point on static scenery at least 5 m from every
// character, vehicle, drone and explosive: a deliberate miss.
// Depends on: app/runner/script.h, engine/core.
#pragma once

#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/runner/script.h"
#include "engine/core/ref.h"

class CharacterBehaviour;
class ExplosiveObject;

namespace sl {
class World;
}

namespace sl::app {

struct AimPoint {
    ObjectRef object;       // what is aimed at (none for scenery)
    glm::vec3 point{0.f};   // the world point the crosshair must meet
    std::string label;      // for messages: the object's name and the part
};

// The role a level object plays for scripts and descriptions ("" when it plays none).
std::string roleOf(const GameObject& object);
bool isHeadshotOnly(const GameObject& object);
// Live objects with a role, in creation order.
void castOf(World& world, std::vector<GameObject*>& out);
// The same with each one's role (as roleOf gives it), read from components found once per change of the
// world's structure rather than looked up every frame.
struct CastEntry {
    GameObject* object;
    std::string role;
    // What getComponent gives for these now (null for none), from the same kept look-ups.
    CharacterBehaviour* character = nullptr;
    ExplosiveObject* explosive = nullptr;
};
void castWithRoles(World& world, std::vector<CastEntry>& out);
// Objects with a role that are not in play yet but join it later, in the same order: inactive templates
// (prisoners copied at run time), passengers who get out of a car, a bomb that is set off. Only those
// below an active object of the scene are taken (the level being played, not an empty level slot).
void laterCastOf(World& world, std::vector<GameObject*>& out);

// The point on `object` to aim at for a part ("Head", "Body"), as findTarget gives it for that object.
glm::vec3 aimPointOn(GameObject& object, const std::string& part);

// The point for a selector as seen from `eye`; none when nothing live matches.
std::optional<AimPoint> findTarget(World& world, const TargetSelector& selector, const glm::vec3& eye);

}  // namespace sl::app
