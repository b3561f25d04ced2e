// Shared fixture for the weapon tests: a headless world holding the player rig prefab (the four rifles),
// optionally a HUD canvas with the look area, the zoom slider, the fire button and the scope overlay,
// and a wall 30 m ahead to shoot at. Scenes are written as documents, the way the game builds them, so
// the tests exercise the same references and overrides the gameplay scene uses.
// Depends on: the weapon, kit, UI, physics, audio, motion and render model libraries; GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "kit/fps_player.h"
#include "kit/player_sights.h"
#include "kit/player_walker.h"
#include "kit/weapon_list.h"
#include "weapon/input_control.h"
#include "weapon/slider_controller.h"
#include "weapon/smooth_mouse_look.h"
#include "weapon/touch_script_navy.h"
#include "weapon/weapon_behavior.h"
#include "weapon/weapon_behaviour_extention.h"

namespace rigtest {

constexpr const char* kWeaponsPath = "LookRig/Breath/MainCamera/WeaponPivot/Weapons";

// Registers every component type the rig, the HUD and the fixtures name.
void registerAllTypes();

// The HUD used by the scenario fixtures: look area (full screen), zoom slider (right edge, track 400
// units high from y = 160 to 560 at x = 1190), fire button (centred at 1080, 190) and scope overlay.
std::string hudObject();
// A static wall 30 m in front of the rig's spawn point (on the default layer).
std::string wallObject();

struct RigOptions {
    std::string rigOverrides = "{}";  // the prefab instance's "overrides" object
    bool withHud = false;
    bool withWall = true;
    int firstWeapon = 1;
    int level = 0;                  // SessionManager.currentLevelNumber while the rig starts
    std::string extraObjects;       // more scene objects, comma-separated JSON
    std::string rootPlacement;      // "position"/"rotation" keys for the rig's root (its spawn point)
};

// The Scout in hand (clip 5, reserve 25, fire rate 1.4 s, reload 2.4 s) with overrides of its
// WeaponBehavior fields ("\"damage\": 100, ..."), and more scene objects.
inline RigOptions scoutWith(const std::string& fields, const std::string& extra = "") {
    RigOptions o;
    o.rigOverrides = std::string(R"({")") + kWeaponsPath + R"(/Scout": {"components": [{"type": "WeaponBehavior", )" +
                     fields + "}]}}";
    o.extraObjects = extra;
    return o;
}

// Slider geometry of hudObject(): a press here begins the drag at the handle's resting height.
constexpr float kSliderX = 1190.f;
constexpr float kSliderPressY = 170.f;
constexpr float kSliderTrack = 400.f;

class RigWorld {
public:
    explicit RigWorld(const RigOptions& options = {});
    ~RigWorld();

    sl::World& world() { return *world_; }
    void frames(int n);
    // Frames of 1/60 s until `s` seconds of real time have passed.
    void seconds(double s);
    // Past the level's first 2 seconds, in which no reload may begin.
    void settle() { seconds(2.2); }

    sl::GameObject& object(const std::string& path);
    FPSPlayer& player();
    InputControl& input();
    PlayerSights& sights();
    PlayerWalker& walker();
    WeaponList& weaponList();
    SmoothMouseLook& look();
    TouchScriptNavy& navy();
    WeaponBehavior& weapon();  // the weapon in hand
    WeaponBehaviourExtention& zoom();
    SliderController* slider();

    // Pointers as the window or the headless runner queue them (pixels, origin bottom-left); each is
    // dispatched at the start of the next frame.
    void pointerDown(int id, glm::vec2 p);
    void pointerMove(int id, glm::vec2 p);
    void pointerUp(int id, glm::vec2 p);
    // Presses the zoom slider's strip, drags the handle to `value` (0..1) and lifts the finger.
    void dragSliderTo(float value, int pointerId = 5);

    // Holds or releases the HUD fire button as the game's HUD does (by its object's tag).
    void setFireButton(bool down);
    // Counts of the weapon's events since the fixture was made.
    int shots = 0;
    std::vector<std::pair<int, int>> bulletUpdates;
    std::vector<bool> reloadingEvents;

private:
    std::unique_ptr<sl::World> world_;
    sl::GameObject* fireButton_ = nullptr;
    std::vector<uint64_t> tokens_;
};

// Presses the fire button for one frame and releases it, as a tap.
inline void tap(RigWorld& rig) {
    rig.setFireButton(true);
    rig.frames(1);
    rig.setFireButton(false);
    rig.frames(1);
}

}  // namespace rigtest
