/*
 * Registers the weapon component classes by calling staticType() on each one, after the engine's
 * model components have been registered. Any results are ignored, so the calls are here purely for
 * their side effect.
 */
#include "weapon/weapon_types.h"

#include "engine/model/model_types.h"
#include "weapon/bullet.h"
#include "weapon/input_control.h"
#include "weapon/laser_beam.h"
#include "weapon/laser_scope_csharp.h"
#include "weapon/slider_controller.h"
#include "weapon/smooth_mouse_look.h"
#include "weapon/sniper_line_drawing.h"
#include "weapon/touch_script_navy.h"
#include "weapon/touches_handler.h"
#include "weapon/view_limits.h"
#include "weapon/weapon_behavior.h"
#include "weapon/weapon_behaviour_extention.h"
#include "weapon/zu_fps_touches_handler.h"

void registerWeaponTypes() {
    // The rifles and the bullet-time bullet are models.
    sl::registerModelComponents();
    // This list is kept by hand: a new component class needs both its include above and its own
    // call here, or this function does nothing for it.
    Bullet::staticType();
    InputControl::staticType();
    LaserBeam::staticType();
    LaserScopeCSharp::staticType();
    SliderController::staticType();
    SmoothMouseLook::staticType();
    SniperLineDrawing::staticType();
    TouchScriptNavy::staticType();
    TouchesHandler::staticType();
    ViewLimits::staticType();
    WeaponBehavior::staticType();
    WeaponBehaviourExtention::staticType();
    ZuFPSTouchesHandler::staticType();
}
