/*
 * Builds a headless world from a JSON scene text and drives it for the weapon tests. The
 * constructor registers the types, sets the level, joins the rig prefab with the optional objects,
 * patches what must differ before the first frame, subscribes to the weapon's events and runs two
 * frames; the destructor ends the subscriptions before the world goes. The accessors look their
 * components up again on each call, so they follow a change of weapon. Pointer calls go through
 * the UI system, while the fire helper calls the rig's input directly.
 */
#include "rig_fixture.h"

#include "engine/audio/audio_components.h"
#include "engine/motion/motion_types.h"
#include "engine/physics/physics_components.h"
#include "engine/render_model/render_components.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_types.h"
#include "game/session_manager.h"
#include "kit/kit_types.h"
#include "weapon/weapon_types.h"

namespace rigtest {

// Has to run before a scene is built, as the document names its components by registered type;
// each RigWorld calls it again.
void registerAllTypes() {
    sl::registerAudioComponents();
    sl::registerMotionTypes();
    sl::registerPhysicsComponents();
    sl::registerRenderComponents();
    sl::registerUiTypes();
    registerKitTypes();
    registerWeaponTypes();
}

// On a 1280x720 screen the anchors give the places the tests press: the slider's centre is at x =
// 1280 - 90 = 1190, y = 360, and the fire button's at x = 1280 - 200 = 1080, y = 190. References
// such as /HUD/ZoomSlider/Handle and /PlayerRigMain/Player start at the root, so renaming either
// root object breaks them.
std::string hudObject() {
    return R"({"name": "HUD", "components": [{"type": "Canvas"}], "children": [
      {"name": "LookArea", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [0, 0, 0, 0]},
        {"type": "ZuFPSTouchesHandler"}]},
      {"name": "ZoomSlider", "components": [
        {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "anchoredPosition": [-90, 0],
         "sizeDelta": [80, 400]},
        {"type": "Image", "color": [1, 1, 1, 0.15]},
        {"type": "TouchesHandler"},
        {"type": "SliderController", "handleRT": "/HUD/ZoomSlider/Handle", "handleLeverRT": "/HUD/ZoomSlider/Lever"}],
       "children": [
        {"name": "Lever", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 1], "sizeDelta": [12, 0]},
          {"type": "Image", "raycastTarget": false}]},
        {"name": "Handle", "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
           "sizeDelta": [60, 40]},
          {"type": "Image", "raycastTarget": false}]}]},
      {"name": "Fire", "tag": "FireButton", "components": [
        {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-200, 190],
         "sizeDelta": [140, 140]},
        {"type": "Image", "shape": "circle"},
        {"type": "PointerTrigger",
         "onDown": [{"target": "/PlayerRigMain/Player", "component": "InputControl", "method": "ButtonDown"}],
         "onUp": [{"target": "/PlayerRigMain/Player", "component": "InputControl", "method": "ButtonUp"}]}]},
      {"name": "Scope", "active": false, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "sprite": "scope", "raycastTarget": false}]}]})";
}

// The box is 1 deep around z = 30, so a shot from the front meets its face at 29.5.
std::string wallObject() {
    return R"({"name": "Wall", "position": [0, 1.6, 30], "components": [{"type": "BoxCollider", "size": [40, 20, 1]}]})";
}

RigWorld::RigWorld(const RigOptions& options) {
    registerAllTypes();
    // Set before the build so that the rig starts under this level. The value is static, so
    // writing it for every rig keeps one test's level out of the next.
    SessionManager::currentLevelNumber = options.level;
    world_ = std::make_unique<sl::World>();
    // The placement keys sit between others in the same JSON object, so they bring their own
    // trailing comma and add nothing when empty.
    std::string placement = options.rootPlacement.empty() ? "" : options.rootPlacement + ", ";
    std::string objects = R"({"prefab": "prefabs/player_rig.json", "name": "PlayerRigMain", )" + placement +
                          R"("overrides": )" + options.rigOverrides + "}";
    if (options.withHud) objects += ",\n" + hudObject();
    if (options.withWall) objects += ",\n" + wallObject();
    if (!options.extraObjects.empty()) objects += ",\n" + options.extraObjects;
    std::string text = "{\"objects\": [" + objects + "]}";
    if (!world_->buildFromDocumentText(text, "rig fixture")) ADD_FAILURE() << "the rig fixture did not build";

    // Changed after the build but before any frame, because the list puts its first weapon in hand
    // during the two frames below.
    if (options.firstWeapon != 1) weaponList().firstWeapon = options.firstWeapon;
    if (options.withHud) {
        // The HUD's scope overlay is the scene's, so the gameplay scene points each rifle's zoom at it.
        for (const char* rifle : {"Scout", "Ranger", "Marksman", "Longbow"}) {
            sl::GameObject* r = world_->findIncludingInactive(std::string("PlayerRigMain/") + kWeaponsPath + "/" + rifle);
            if (r) r->getComponent<WeaponBehaviourExtention>()->zoomScopeImage = world_->findIncludingInactive("HUD/Scope");
        }
        fireButton_ = world_->find("HUD/Fire");
    }
    // The destructor unsubscribes by index, so these three pushes must keep their order. They come
    // before the first frames, so events raised while the rig starts are recorded too.
    tokens_.push_back(WeaponBehavior::onFireOneShot.subscribe([this] { ++shots; }));
    tokens_.push_back(WeaponBehavior::onBulletsUpdate.subscribe([this](int total, int left) {
        bulletUpdates.emplace_back(total, left);
    }));
    tokens_.push_back(WeaponBehavior::onReloadingWeapon.subscribe([this](bool on) { reloadingEvents.push_back(on); }));
    frames(2);  // the rig starts and the weapon list puts the first weapon in hand
}

RigWorld::~RigWorld() {
    // The events are static and the handlers hold this object, so a handler left behind would
    // write to a destroyed rig when a later test fires.
    WeaponBehavior::onFireOneShot.unsubscribe(tokens_[0]);
    WeaponBehavior::onBulletsUpdate.unsubscribe(tokens_[1]);
    WeaponBehavior::onReloadingWeapon.unsubscribe(tokens_[2]);
    world_.reset();
}

void RigWorld::frames(int n) {
    for (int i = 0; i < n; ++i) world_->step(1.0 / 60.0);
}

// Adding 0.5 rounds to the nearest frame, so 2.2 s is 132 frames even if the product falls just
// below that; less than half a frame runs none.
void RigWorld::seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

sl::GameObject& RigWorld::object(const std::string& path) {
    sl::GameObject* o = world_->findIncludingInactive(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

FPSPlayer& RigWorld::player() { return *object("PlayerRigMain/Player").getComponent<FPSPlayer>(); }
InputControl& RigWorld::input() { return *object("PlayerRigMain/Player").getComponent<InputControl>(); }
PlayerSights& RigWorld::sights() { return *object("PlayerRigMain/Player").getComponent<PlayerSights>(); }
PlayerWalker& RigWorld::walker() { return *object("PlayerRigMain/Player").getComponent<PlayerWalker>(); }
WeaponList& RigWorld::weaponList() {
    return *object(std::string("PlayerRigMain/") + kWeaponsPath).getComponent<WeaponList>();
}
SmoothMouseLook& RigWorld::look() { return *object("PlayerRigMain/LookRig").getComponent<SmoothMouseLook>(); }
TouchScriptNavy& RigWorld::navy() { return *object("PlayerRigMain/LookRig").getComponent<TouchScriptNavy>(); }
WeaponBehavior& RigWorld::weapon() {
    sl::GameObject* w = weaponList().currentWeaponObject();
    if (!w) throw std::runtime_error("no weapon in hand");
    return *w->getComponent<WeaponBehavior>();
}
WeaponBehaviourExtention& RigWorld::zoom() {
    return *weaponList().currentWeaponObject()->getComponent<WeaponBehaviourExtention>();
}
SliderController* RigWorld::slider() {
    sl::GameObject* s = world_->find("HUD/ZoomSlider");
    return s ? s->getComponent<SliderController>() : nullptr;
}

void RigWorld::pointerDown(int id, glm::vec2 p) { world_->system<sl::UiSystem>().pointerDown(id, p); }
void RigWorld::pointerMove(int id, glm::vec2 p) { world_->system<sl::UiSystem>().pointerMove(id, p); }
void RigWorld::pointerUp(int id, glm::vec2 p) { world_->system<sl::UiSystem>().pointerUp(id, p); }

void RigWorld::dragSliderTo(float value, int pointerId) {
    SliderController* s = slider();
    // The press starts on the handle wherever an earlier drag left it: an offset of 100 means y =
    // 270. The end point is measured from the resting height instead, so 0.5 goes to 170 + 200 =
    // 370.
    const float from = s ? kSliderPressY + s->handleRT->anchoredPosition.y : kSliderPressY;
    // A handle at the top of its travel reads 1, so "1" drags past the top.
    const float to = value >= 1.f ? kSliderPressY + kSliderTrack + 40.f : kSliderPressY + value * kSliderTrack;
    // Pointer events wait for the next frame, so a frame after each keeps the press, the move and
    // the lift apart.
    pointerDown(pointerId, {kSliderX, from});
    frames(1);
    pointerMove(pointerId, {kSliderX, to});
    frames(1);
    pointerUp(pointerId, {kSliderX, to});
    frames(1);
}

void RigWorld::setFireButton(bool down) {
    sl::GameObject* button = fireButton_;
    if (!button) {
        // No HUD: stand in for the gameplay manager forwarding a button with the fire tag.
        button = world_->find("FireStandIn");
        if (!button) {
            button = &world_->createObject("FireStandIn");
            button->setTag("FireButton");
        }
    }
    if (down) input().ButtonDown(button);
    else input().ButtonUp(button);
}

}  // namespace rigtest
