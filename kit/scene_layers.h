// The scene's layer numbers: a contract between the level documents, which put each object on a layer,
// and the code that treats hits, blasts and sight lines by layer. One name per number; where a layer is
// read two ways, its comment says both.
// Depends on: nothing.
#pragma once

namespace sl::layers {

inline constexpr int kScenery = 0;     // static geometry: walls, ground, props shots land on
inline constexpr int kBreakable = 1;   // glass and other objects a shot breaks
inline constexpr int kNpcShotExtra = 10;  // also struck by an armed NPC's shots; no stock level uses it
inline constexpr int kPlayer = 11;     // the player's rig
inline constexpr int kArmedNpc = 13;   // armed NPCs (and the rig's own hit location)
inline constexpr int kScriptedCharacter = 15;  // scripted people: targets, civilians, the hostage
inline constexpr int kBelowWater = 18;         // kept out of the ray that continues under a water surface
inline constexpr int kPlayerParts = 20;        // the player's body parts, which NPC shots hit
// Armed NPCs whose kill shows no bullet time and whose deaths the level does not count.
inline constexpr int kArmedNpcUncounted = 23;
inline constexpr int kDrone = 24;
inline constexpr int kExplosive = 29;
// Scripted people whose kill shows no bullet time; a blast on this layer is an accident.
inline constexpr int kScriptedCharacterNoBulletTime = 30;

}  // namespace sl::layers
