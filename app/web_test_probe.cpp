/*
 * Turns a running world into one JSON text on request, from two sources. Callbacks subscribed at
 * construction keep running totals of level ends, bullet times and shots, while the rest is read
 * from the world at the moment of the call. UI positions count upwards from the bottom, so they
 * are flipped before they go out. The aim part remembers the previous query's object, point and
 * time, because a moving target's speed comes from the difference between two queries. The world
 * is held by reference and must outlive the probe's last query.
 */
#include "app/web_test_probe.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <variant>

#include "app/runner/target_finder.h"
#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/render_model/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_trigger.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tree.h"
#include "game/stored_progress.h"
#include "gameplay/game_play_manager.h"
#include "weapon/slider_controller.h"
#include "weapon/smooth_mouse_look.h"
#include "weapon/touch_script_navy.h"
#include "weapon/weapon_behavior.h"

namespace sl::app {

namespace {

using nlohmann::json;

// Brings an angle into [-180, 180), so a turn takes the short way round. 190 gives fmod(370, 360)
// = 10, then -170. fmod keeps the sign of its input, hence the added 360: -190 gives -10, then
// 350, then 170.
float wrap180(float degrees) {
    float d = std::fmod(degrees + 180.f, 360.f);
    if (d < 0) d += 360.f;
    return d - 180.f;
}

// A rectangle from the top left, as the page's touches count.
json boxOf(const ScreenRect& r, float screenHeight) {
    // x and y are the rectangle's centre, not its corner, so a touch can land right on them. On a
    // 720 high screen a centre at 700 from the bottom becomes 20 from the top.
    return {{"x", r.center().x}, {"y", screenHeight - r.center().y}, {"w", r.size.x}, {"h", r.size.y}};
}

const char* directionName(Slider::Direction d) {
    switch (d) {
        case Slider::Direction::LeftToRight: return "LeftToRight";
        case Slider::Direction::RightToLeft: return "RightToLeft";
        case Slider::Direction::BottomToTop: return "BottomToTop";
        case Slider::Direction::TopToBottom: return "TopToBottom";
    }
    return "";
}

}  // namespace

// Totals start at zero here, so a reader compares them between two calls to see that something
// happened.
WebTestProbe::WebTestProbe(World& world) : world_(world) {
    tokens_[0] = GamePlayManager::onLevelEndShown.subscribe([this](bool complete, double) {
        ++levelEnds_;
        lastOutcome_ = complete ? "complete" : "fail";
    });
    tokens_[1] = GamePlayManager::onBulletTimeStarted.subscribe([this] { ++bulletTimes_; });
    tokens_[2] = WeaponBehavior::onFireOneShot.subscribe([this] { ++shots_; });
    tokens_[3] = WeaponBehavior::onShotRay.subscribe([this](const ShotRay& ray) {
        // A second cast is skipped so that it cannot overwrite the result of the first.
        if (ray.secondCast) return;
        GameObject* met = ray.hit ? ray.object.get() : nullptr;
        lastHit_ = met ? met->path() : "miss";
    });
}

// The callbacks hold `this`, so one left subscribed would write into a destroyed probe. Tokens go
// back to the signal that issued them, by the same index as in the constructor.
WebTestProbe::~WebTestProbe() {
    GamePlayManager::onLevelEndShown.unsubscribe(tokens_[0]);
    GamePlayManager::onBulletTimeStarted.unsubscribe(tokens_[1]);
    WeaponBehavior::onFireOneShot.unsubscribe(tokens_[2]);
    WeaponBehavior::onShotRay.unsubscribe(tokens_[3]);
}

// Not a pure read: a call with an aim name updates the remembered target. The first query for a
// target reports no speed; a later one, after the clock has moved on, does.
std::string WebTestProbe::state(const std::string& aimName, const std::string& aimPart) {
    UiSystem& ui = world_.system<UiSystem>();
    const glm::vec2 screen = ui.screenSize();
    json s;
    s["scene"] = world_.activeSceneName();
    s["time"] = world_.clock().realtime();
    s["timeScale"] = world_.clock().activeTimeScale();
    s["screen"] = {screen.x, screen.y};

    // The buttons a tap would press now: visible, clickable, the top-most of their name.
    json buttons = json::array();
    json sliders = json::array();
    for (Canvas* canvas : ui.canvasesInDrawOrder())
        ui::walk(*canvas, [&](GameObject& object, const UiLayout&) {
            if (const Button* b = object.getComponent<Button>(); b && b->isActiveAndEnabled()) {
                // This return leaves the visitor for one object; the walk goes on with the next.
                if (ui.findButton(object.name()) != b) return;
                json entry = boxOf(ui.screenRectOf(object), screen.y);
                entry["name"] = object.name();
                entry["tag"] = object.tag();
                entry["path"] = object.path();
                buttons.push_back(entry);
            }
            if (const Slider* sl = object.getComponent<Slider>(); sl && sl->isActiveAndEnabled() && sl->interactable) {
                json entry = boxOf(ui.screenRectOf(object), screen.y);
                entry["name"] = object.name();
                entry["value"] = sl->value();
                entry["min"] = sl->minValue;
                entry["max"] = sl->maxValue;
                entry["direction"] = directionName(sl->direction);
                sliders.push_back(entry);
            }
        });
    s["buttons"] = buttons;
    s["sliders"] = sliders;

    // Null is written first, so the key is present even when there is no such control; `fire` and
    // `aim` do the same.
    s["zoom"] = nullptr;
    if (auto* zoom = world_.findObjectOfType<SliderController>()) {
        json entry = boxOf(ui.screenRectOf(zoom->gameObject()), screen.y);
        entry["value"] = zoom->sliderValue;
        s["zoom"] = entry;
    }
    s["fire"] = nullptr;
    if (GameObject* fire = world_.findWithTag("FireButton"); fire && fire->activeInHierarchy()) {
        json entry = boxOf(ui.screenRectOf(*fire), screen.y);
        // The first level's tutorial keeps it shut until it has shown how to zoom and aim.
        const Button* button = fire->getComponent<Button>();
        const PointerTrigger* trigger = fire->getComponent<PointerTrigger>();
        // A missing component does not block: with neither button nor trigger the control counts
        // as usable.
        entry["usable"] = (!button || (button->isActiveAndEnabled() && button->interactable)) &&
                          (!trigger || trigger->isActiveAndEnabled());
        s["fire"] = entry;
    }

    s["aim"] = nullptr;
    if (!aimName.empty()) {
        auto* look = world_.findObjectOfType<SmoothMouseLook>();
        auto* navy = world_.findObjectOfType<TouchScriptNavy>();
        Camera* camera = Camera::main(world_);
        TargetSelector selector;
        selector.name = aimName;
        selector.part = aimPart;
        const glm::vec3 eye = camera ? camera->transform().position() : glm::vec3(0.f);
        // Without a look, a touch script or a camera, aim stays null, and the zero eye above is
        // never used.
        const auto aim = look && navy && camera ? findTarget(world_, selector, eye) : std::nullopt;
        if (aim) {
            // As the runner's aiming hand does: the view closes a share of its gap each frame, so a
            // walking target is led by the frames it trails.
            const double now = world_.clock().realtime();
            // Asked again in the same frame, the lead stays what it was.
            if (aim->object != lastObject_) lastVelocity_ = glm::vec3(0.f);
            else if (lastAt_ >= 0 && now > lastAt_) lastVelocity_ = (aim->point - lastPoint_) / static_cast<float>(now - lastAt_);
            const glm::vec3 velocity = lastVelocity_;
            // The speed is the distance moved since the last record over the time between, so 0.1
            // units in 0.05 s is 2 units per second.
            if (now != lastAt_ || aim->object != lastObject_) {
                lastObject_ = aim->object;
                lastPoint_ = aim->point;
                lastAt_ = now;
            }
            // The lower bound keeps the next line from dividing by zero and caps the lead at 99 /
            // 60 = 1.65 s.
            const float share = std::clamp(look->smoothSpeed, 0.01f, 1.f);
            // Seconds of lag at 60 frames per second: a share of 0.25 gives 0.75 / 0.25 / 60 =
            // 0.05 s, and a share of 1 gives none.
            const float lead = (1.f - share) / share / 60.f;
            // Undoing the look's original rotation makes yaw and pitch count from the same zero as
            // rotationX and rotationY.
            const glm::vec3 local = glm::inverse(look->originalRotation) * glm::normalize(aim->point + velocity * lead - eye);
            const float yaw = glm::degrees(std::atan2(local.x, local.z));
            const float pitch = glm::degrees(std::atan2(-local.y, std::sqrt(local.x * local.x + local.z * local.z)));
            const float divisor = std::max(navy->currentDivisor(), 0.01f);
            const float distance = glm::length(aim->point - eye);
            const glm::vec3 toPoint = glm::normalize(aim->point - eye);
            // Rounding can push the dot product just past 1, where acos gives NaN, hence the
            // clamp. This angle is in radians, like the tolerance, and is measured to the target's
            // present point, without the lead. The drag uses the led point: a 10 degree gap with a
            // divisor of 5 is 50 pixels.
            const float offBy = std::acos(std::clamp(glm::dot(camera->transform().forward(), toPoint), -1.f, 1.f));
            // Drag right turns right; the pitch counts positive downwards, as the page's y does.
            s["aim"] = {{"dx", wrap180(yaw - look->rotationX) * divisor},
                        {"dy", (pitch - look->rotationY) * divisor},
                        {"offBy", offBy},
                        {"tolerance", std::atan(0.06f / std::max(distance, 0.1f))},
                        {"distance", distance},
                        {"speed", glm::length(velocity)},
                        {"inLimits", yaw >= look->minimumX - 0.01f && yaw <= look->maximumX + 0.01f &&
                                         pitch >= look->minimumY - 0.01f && pitch <= look->maximumY + 0.01f}};
        }
    }

    s["levelEnds"] = levelEnds_;
    s["outcome"] = lastOutcome_;
    s["bulletTimes"] = bulletTimes_;
    s["shots"] = shots_;
    s["lastHit"] = lastHit_;
    s["levelsUnlocked"] = StoredProgress::levelsUnlocked();
    // Made an object up front, so an empty store is written as {} and not null.
    json prefs = json::object();
    for (const auto& [key, value] : Preferences::store().values())
        std::visit([&prefs, &key = key](const auto& v) { prefs[key] = v; }, value);
    s["prefs"] = prefs;
    return s.dump();
}

}  // namespace sl::app
