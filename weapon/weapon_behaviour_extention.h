// The rifle's zoom, driven by the HUD's zoom slider. Beside the rifle's WeaponBehavior. For a slider value
// v above 0 the scope is on: the input's zooming_now is set, the weapon's zoomFOV falls linearly from
// defaultZoom (the sights' default field of view minus 15) at v just above 0 to zoomFOVUPGArr[0] at v = 1,
// the look's zoomed drag divisor follows the slider, and the breathing sway ("BreathEffect" on the first
// child of the look rig) plays; at v = 0 the scope is off and zoomFOV keeps its last value.
// The scope overlay (zoomScopeImage) is shown and the weapon camera hidden exactly while the slider is
// above 0 and the weapon is not reloading: a reload shows the rifle for its timed part and the scope comes
// back after it, also when a reload is cut short.
// The slider and reload subscriptions are held while the component is enabled (a rifle put away, or
// destroyed, hears nothing).
// Depends on: slider_controller.h, weapon_behavior.h, touch_script_navy.h, input_control.h, kit.
//
// Document fields: "zoomFOVUPGArr" (degrees; the first is the full-zoom field of view), "zoomScopeImage"
// (object), "touchScriptNavy" (the look rig's TouchScriptNavy).
#pragma once

#include <vector>

#include "engine/core/component.h"

class FPSPlayer;
class InputControl;
class PlayerSights;
class TouchScriptNavy;
class WeaponBehavior;

class WeaponBehaviourExtention : public sl::Component {
    SL_COMPONENT(WeaponBehaviourExtention, sl::Component)
public:
    std::vector<float> zoomFOVUPGArr;
    sl::Ref<WeaponBehavior> weaponBehaviorComponent;
    sl::ObjectRef fpsPlayer;
    sl::Ref<FPSPlayer> fpsPlayerScript;
    sl::ObjectRef zoomScopeImage;
    sl::Ref<TouchScriptNavy> touchScriptNavy;
    float zoomDiff = 0.f;
    float defaultZoom = 45.f;
    bool isZoom = false;

    void SliderController_onSliderValueChange(float value);
    void WeaponBehavior_onReloadingWeapon(bool startOrEnd);

    // Whether the scope overlay is shown now (false while no overlay is set).
    bool scopeShown() const;

protected:
    void onEnabled() override;
    void onLateUpdate() override;
    void onDisabled() override;

private:
    void bind();
    void showScope(bool scope);
    PlayerSights* sights() const;
    InputControl* input() const;

    bool bound_ = false;
    bool scopeApplied_ = false;  // what the overlay and weapon camera were last set to
};
