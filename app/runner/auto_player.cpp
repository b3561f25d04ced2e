#include "app/runner/auto_player.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "app/runner/found_in_play.h"
#include "app/runner/target_finder.h"
#include "characters/character_behaviour.h"
#include "engine/core/world.h"
#include "engine/motion/path_mover.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render_model/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_trigger.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/constants.h"
#include "gameplay/explosive_object.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/hostage_mechanism.h"
#include "gameplay/level_complete_fail.h"
#include "gameplay/level_script.h"
#include "kit/scene_layers.h"
#include "kit/weapon_list.h"
#include "weapon/slider_controller.h"
#include "weapon/weapon_behavior.h"

namespace sl::app {

namespace {

// What the player shoots, by role; civilians and police are never shot.
bool isQuarry(const std::string& role) {
    return role == "ENEMY" || role == "TYRE" || role == "DRONE" || role == "EXPLOSIVE" || role == "GUARD" ||
           role == "SNIPER";
}

// An explosive is shot only when its blast counts (a car's or a drone's): a plain barrel's blast may
// catch bystanders.
bool isNeeded(const CastEntry& entry) {
    if (entry.role != "EXPLOSIVE") return true;
    const ExplosiveObject* explosive = entry.explosive;
    return !explosive || explosive->CarEnemy || explosive->DroneEnemy;
}

// An armed guard is shot only where his death counts towards the level's target (his root is not on the
// uncounted layer), and never in a hostage level, where killing one while the hostage is held fails it.
bool guardCounts(const GameObject& guard, const LevelScript* script) {
    return guard.layer() != layers::kArmedNpcUncounted && !(script && script->isHostageLevel);
}

// Someone riding a car that still drives (a driver, a passenger) is left for its tyres to stop: the
// mission is the car.
bool ridesAMovingCar(const CastEntry& entry) {
    const CharacterBehaviour* rider = entry.character;
    if (!rider || !rider->isOnVehicle) return false;
    const PathMover* car = rider->vehicleSM.get();
    return car && car->isMoving() && !car->isPaused();
}

bool inSubtree(const GameObject* object, const GameObject& root) {
    for (const GameObject* o = object; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        if (o == &root) return true;
    return false;
}

}  // namespace

AutoPlayer::AutoPlayer(World& world, int level, double giveUpAfter)
    : world_(world), level_(level), giveUpAfter_(giveUpAfter), hands_(world), aim_(world, hands_) {
    origin_ = world_.clock().realtime();
    endToken_ = GamePlayManager::onLevelEndShown.subscribe([this](bool complete, double) {
        complete_ = complete;
        endScreenAt_ = now();
    });
}

AutoPlayer::~AutoPlayer() { GamePlayManager::onLevelEndShown.unsubscribe(endToken_); }

double AutoPlayer::now() const { return world_.clock().realtime() - origin_; }

bool AutoPlayer::fireReady() const {
    auto* list = foundInPlay(world_, weaponList_);
    auto* weapon = list ? dynamic_cast<WeaponBehavior*>(list->currentWeaponComponent()) : nullptr;
    if (!weapon || weapon->bulletsLeft <= 0 || weapon->isReloading()) return false;
    if (now() - lastShot_ < std::max(0.3, static_cast<double>(weapon->fireRate) + 0.2)) return false;
    // The first level's tutorial holds the fire button until it has shown the zoom and the aim.
    GameObject* fire = foundWithTag(world_, "FireButton", fireButton_);
    auto* trigger = fire ? fire->getComponent<PointerTrigger>() : nullptr;
    return trigger && trigger->isActiveAndEnabled();
}

bool AutoPlayer::clearLineOfFire(const AimPoint& aim) const {
    Camera* camera = Camera::main(world_);
    GameObject* target = aim.object.get();
    if (!camera || !target) return false;
    const glm::vec3 eye = camera->transform().position();
    const glm::vec3 along = aim.point - eye;
    RaycastHit hit;
    if (!Physics::raycast(eye, glm::normalize(along), hit, glm::length(along) + 1.f, kAllLayers, TriggerQuery::Ignore))
        return false;
    return inSubtree(hit.gameObject(), *target);
}

bool AutoPlayer::chooseTarget(AimPoint& out) {
    Camera* camera = Camera::main(world_);
    if (!camera) return false;
    const glm::vec3 eye = camera->transform().position();
    // A decided level (a crash that was the win, a failure) is not shot at any more.
    if (const GamePlayManager* decided = GamePlayManager::GPM.get(); decided && decided->isLevelEnd()) return false;
    std::vector<CastEntry>& cast = cast_;
    cast.clear();
    castWithRoles(world_, cast);
    // The hostage taker before anything else.
    GameObject* first = nullptr;
    if (GamePlayManager* gpm = GamePlayManager::GPM.get())
        if (LevelScript* script = gpm->_currentLevelScript.get(); script && script->isHostageLevel)
            if (auto* hostage = script->getComponent<HostageMechanism>())
                if (CharacterBehaviour* taker = hostage->enemyCharacterBehaviour.get(); taker && !taker->isDead)
                    first = &taker->gameObject();
    // Each candidate's role is worked out once a frame, and its distance once for the sort.
    struct Quarry {
        GameObject* object;
        std::string role;
        float distance;
    };
    const auto quarryOf = [&](GameObject* o, std::string role) {
        return Quarry{o, std::move(role), glm::length(o->transform().position() - eye)};
    };
    std::vector<Quarry> quarry;
    quarry.reserve(cast.size() + 1);
    if (first) quarry.push_back(quarryOf(first, roleOf(*first)));
    const GamePlayManager* gpm = GamePlayManager::GPM.get();
    const LevelScript* script = gpm ? gpm->_currentLevelScript.get() : nullptr;
    for (CastEntry& entry : cast) {
        GameObject* o = entry.object;
        if (o == first) continue;
        std::string& role = entry.role;
        if (isQuarry(role) && (role != "GUARD" || guardCounts(*o, script)) && isNeeded(entry) && !ridesAMovingCar(entry))
            quarry.push_back(quarryOf(o, std::move(role)));
    }
    if (!first) {
        const GameObject* following = current_.get();
        std::stable_sort(quarry.begin(), quarry.end(), [&](const Quarry& a, const Quarry& b) {
            // Keep following the one already in the sights; otherwise nearest first.
            if (a.object == following) return true;
            if (b.object == following) return false;
            return a.distance < b.distance;
        });
    }
    // The first in that order that a shot can reach; when a wall hides every one, the first (it may come
    // out from behind it). With only one in the running the choice is that one either way, so its line
    // of fire is not cast for (the shot itself still waits for a clear one).
    const bool onlyOne = quarry.size() == 1;
    bool found = false;
    for (const Quarry& q : quarry) {
        GameObject* o = q.object;
        const std::string part = q.role == "ENEMY" || q.role == "GUARD" || q.role == "SNIPER" ? "Head" : "Body";
        // The named point when the name finds this very object (names may repeat across prisoners), its
        // collider's centre otherwise. The label is made only for the one chosen.
        const QuarryPoints::Point at = quarryPoints_.of(world_, *o, part);
        AimPoint p{ObjectRef(o), at.point, {}};
        const auto labelled = [&] {
            p.label = at.named ? o->name() + " (" + part + ")" : o->name();
            return p;
        };
        if (!found) out = labelled();
        found = true;
        if (first || onlyOne || clearLineOfFire(p)) {
            out = labelled();
            return true;
        }
    }
    return found;
}

void AutoPlayer::beforeFrame() {
    if (finished_) return;
    const double t = now();
    if (endScreenAt_ >= 0) {
        if (t >= endScreenAt_ + 1.0) finished_ = true;
        return;
    }
    if (t > giveUpAfter_) {
        finished_ = true;
        return;
    }
    UiSystem& ui = world_.system<UiSystem>();
    switch (phase_) {
        case Phase::Objective:
            if (t > 0.3 && hands_.idle())
                if (Button* start = ui.findButton(Constants::TAG_BTN_OBJECTIVE_START)) {
                    hands_.tap(ui.screenRectOf(start->gameObject()).center());
                    phase_ = Phase::Zoom;
                    phaseSince_ = t;
                }
            break;
        case Phase::Zoom:
            if (!hands_.idle() || t - phaseSince_ < 0.3) break;
            if (auto* slider = foundInPlay(world_, slider_)) {
                if (slider->sliderValue >= 0.99f) {
                    phase_ = Phase::Hunt;
                    break;
                }
                const auto rect = ui.screenRectOf(slider->gameObject());
                const float x = rect.center().x;
                const float from = rect.min.y + 10.f + slider->sliderValue * rect.size.y;
                hands_.drag(kSliderFinger, {x, from}, {x, rect.min.y + rect.size.y + 40.f}, 60.f);
            }
            break;
        case Phase::Hunt: {
            AimPoint target;
            if (!chooseTarget(target)) {
                aim_.release();
                break;
            }
            if (target.object != current_) aim_.release();
            current_ = target.object;
            const AimController::State state = aim_.track(target, t);
            if (state == AimController::State::OutOfLimits) {
                // Give the level a while (a target may walk into view); then say why and stop.
                if (outOfReachSince_ < 0) outOfReachSince_ = t;
                if (t - outOfReachSince_ > 10.0) {
                    problem_ = aim_.limitsMessage();
                    finished_ = true;
                    return;
                }
            } else {
                outOfReachSince_ = -1;
            }
            if (state == AimController::State::OnTarget && fireReady() && clearLineOfFire(target) && hands_.idle()) {
                GameObject* fire = foundWithTag(world_, "FireButton", fireButton_);
                if (fire) {
                    hands_.hold(kFireFinger, ui.screenRectOf(*fire).center(), 2);
                    lastShot_ = t;
                }
            }
            break;
        }
        case Phase::Done:
            break;
    }
    hands_.beforeFrame();
}

LevelResult AutoPlayer::result() const {
    LevelResult r;
    r.level = level_;
    r.virtualSeconds = now();
    r.problem = problem_;
    if (endScreenAt_ >= 0) r.outcome = complete_ ? "complete" : "fail";
    if (GamePlayManager* gpm = GamePlayManager::GPM.get()) {
        if (LevelScript* script = gpm->_currentLevelScript.get()) r.kills = script->killCount;
        if (!complete_ && endScreenAt_ >= 0)
            if (LevelCompleteFail* screen = gpm->_levelFailScript.get())
                if (Text* hint = screen->txt_failHint.get()) r.hint = hint->text;
    }
    return r;
}

}  // namespace sl::app
