// Shared fixture for the kit tests: a player (with a scripted input double), a main camera, and a weapon
// list with two weapons, wired as the rig prefab wires them, built in code.
// Depends on: kit, engine/core, engine/render_model/camera.h, GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render_model/camera.h"
#include "kit/camera_control.h"
#include "kit/fps_player.h"
#include "kit/gun_sway.h"
#include "kit/player_sights.h"
#include "kit/player_walker.h"
#include "kit/rig_input.h"
#include "kit/rig_weapon.h"
#include "kit/weapon_list.h"

namespace kittest {

// Input whose answers the test sets.
class ScriptedInput : public sl::Component, public RigInput {
public:
    // The defaults answer that nothing is held and nobody moves. A value stays as set until the
    // test changes it, so a key is released only by setting it back to false.
    bool zoom = false, sprint = false, crouch = false, prone = false;
    float x = 0.f, y = 0.f;
    bool zoomHeld() const override { return zoom; }
    bool sprintHeld() const override { return sprint; }
    bool crouchHeld() const override { return crouch; }
    bool proneHeld() const override { return prone; }
    float moveXInput() const override { return x; }
    float moveYInput() const override { return y; }
};

// A weapon that counts its selections.
class CountingWeapon : public RigWeapon {
public:
    int initialised = 0;
    // Counts the call and does not pass it on to RigWeapon.
    void InitializeWeapon() override { ++initialised; }
};

// The rig is two separate trees: Player alone, and MainCamera > WeaponPivot > Weapons > Gun1 and
// Gun2. Turning the camera therefore carries the pivot and the guns along, but not the player.
class KitTest : public ::testing::Test {
public:
    KitTest() {
        sl::GameObject& p = world.createObject("Player");
        p.setTag("Player");
        input = p.addComponent<ScriptedInput>();
        walker = p.addComponent<PlayerWalker>();
        sights = p.addComponent<PlayerSights>();
        player = p.addComponent<FPSPlayer>();

        sl::GameObject& cam = world.createObject("MainCamera");
        cam.setTag("MainCamera");
        camera = cam.addComponent<sl::Camera>();
        control = cam.addComponent<CameraControl>();
        sl::GameObject& pivot = world.createObject("WeaponPivot", &cam);
        sway = pivot.addComponent<GunSway>();
        sway->player = player;
        sl::GameObject& weapons = world.createObject("Weapons", &pivot);
        list = weapons.addComponent<WeaponList>();
        for (const char* name : {"Gun1", "Gun2"}) {
            sl::GameObject& g = world.createObject(name, &weapons);
            // Both guns begin switched off, before their weapon component is added.
            g.setActive(false);
            auto* w = g.addComponent<CountingWeapon>();
            // The fourth character is the digit of the name, so Gun1 gets 20 and Gun2 gets 10. The
            // different values let a test tell which gun's zoom is in effect.
            w->zoomFOV = name[3] == '1' ? 20.f : 10.f;
            guns.push_back(w);
            list->weapons.push_back(&g);
        }
        control->playerObj = &p;
        control->weaponObj = &weapons;
        // These links wait until here because the list is built after the player and the sights
        // that point to it. No frame has run yet, so the first step already sees the whole rig
        // wired.
        player->weaponList = list;
        sights->player = player;
        sights->weaponList = list;
        sights->mainCamera = camera;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }
    // The cast cuts off the fraction, so adding 0.5 rounds to the nearest frame: 1.5 s gives 90.5
    // and runs 90 frames.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    sl::World world;
    // These pointers do not own anything: the objects belong to the world, and a pointer is dead
    // once a test destroys its object.
    ScriptedInput* input = nullptr;
    PlayerWalker* walker = nullptr;
    PlayerSights* sights = nullptr;
    FPSPlayer* player = nullptr;
    sl::Camera* camera = nullptr;
    CameraControl* control = nullptr;
    GunSway* sway = nullptr;
    WeaponList* list = nullptr;
    // In the same order as list->weapons, so one index names the same gun in both.
    std::vector<CountingWeapon*> guns;
};

}  // namespace kittest
