/*
 * Plays a script of timed steps against the running world through pointer input, and records what
 * happens. beforeFrame checks the end time, advances the steps as far as they can go, keeps a
 * finished aim on its target and sends the hands' events, so it belongs before the world step.
 * afterFrame ends the run early once the end screen has been up for a while. Meanwhile the
 * subscriptions made in the constructor fill the timeline, measured from one shared origin, and
 * report() adds the state read from the world, the services and the stored preferences.
 */
#include "app/runner/scenario_runner.h"
#include "game/stored_progress.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/preferences.h"
#include "engine/core/world.h"
#include "engine/render_model/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/constants.h"
#include "game/economy_manager.h"
#include "game/session_manager.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/level_complete_fail.h"
#include "gameplay/level_script.h"
#include "kit/weapon_list.h"
#include "sdk/analytics_log.h"
#include "sdk/service_journal.h"
#include "weapon/slider_controller.h"
#include "weapon/smooth_mouse_look.h"
#include "weapon/touch_script_navy.h"
#include "weapon/weapon_behavior.h"

namespace sl::app {

namespace {

std::string number(double v) {
    std::ostringstream s;
    s.precision(3);
    s << std::fixed << v;
    return s.str();
}

// The button a start, pause or press step presses: a tag or a name.
std::string buttonOf(const Step& step) {
    if (step.kind == StepKind::Start) return Constants::TAG_BTN_OBJECTIVE_START;
    if (step.kind == StepKind::Pause) return "Pause";
    return step.tag;
}

}  // namespace

ScenarioRunner::ScenarioRunner(World& world, Script script, int level)
    : world_(world), script_(std::move(script)), level_(level), hands_(world), aim_(world, hands_) {
    report_.level = level;
    if (level >= 0) report_.add(0, "scene " + world_.activeSceneName());  // opened just before the run
    // Without a level, time counts from here. Otherwise the origin is set by the first gameplay
    // scene load or the first beforeFrame, whichever comes first.
    if (level < 0) {
        origin_ = world_.clock().realtime();
        originSet_ = true;
    }
    // The destructor finds these tokens by position, so a new subscription must keep the two lists
    // in step.
    tokens_.push_back(WeaponBehavior::onFireOneShot.subscribe([this] { report_.add(now(), "shot"); }));
    tokens_.push_back(WeaponBehavior::onShotRay.subscribe([this](const ShotRay& ray) {
        if (ray.secondCast) return;
        // A ray that hit something whose object is no longer there is written as a miss.
        GameObject* met = ray.hit ? ray.object.get() : nullptr;
        report_.add(now(), met ? "hit " + met->path() : std::string("miss"));
    }));
    tokens_.push_back(GamePlayManager::onLevelEndShown.subscribe([this](bool complete, double decidedAt) {
        report_.outcome = complete ? "complete" : "fail";
        report_.decidedAt = decidedAt - origin_;
        report_.endScreenAt = now();
        // The decision happened when its routine began: put it in its place in the timeline.
        TimelineEntry decided{report_.decidedAt, "decided"};
        // The search needs a timeline sorted by time, which holds because other entries are added
        // at the current time. A decision at 12.0 goes between a shot at 11.5 and one at 13.0, and
        // after an entry of the same time.
        auto at = std::upper_bound(report_.timeline.begin(), report_.timeline.end(), decided,
                                   [](const TimelineEntry& a, const TimelineEntry& b) { return a.at < b.at; });
        report_.timeline.insert(at, decided);
        report_.add(now(), "endScreen");
    }));
    tokens_.push_back(GamePlayManager::onBulletTimeStarted.subscribe([this] { report_.add(now(), "bulletTimeStart"); }));
    tokens_.push_back(GamePlayManager::onSlowMotionStarted.subscribe([this] { report_.add(now(), "slowMotionStart"); }));
    tokens_.push_back(GamePlayManager::onSlowMotionEnded.subscribe([this] { report_.add(now(), "slowMotionEnd"); }));
    tokens_.push_back(world_.sceneLoaded.subscribe([this](const std::string& name) {
        // The origin is set before the entry is added, so this load stands at time 0. Later loads
        // of the scene leave the origin alone.
        if (!originSet_ && name == Constants::sceneName(Constants::SceneNameEnum::GamePlayScene)) {
            origin_ = world_.clock().realtime();
            originSet_ = true;
        }
        report_.add(now(), "scene " + name);
    }));
}

// The handlers capture this runner, so they must be gone before it is.
ScenarioRunner::~ScenarioRunner() {
    WeaponBehavior::onFireOneShot.unsubscribe(tokens_[0]);
    WeaponBehavior::onShotRay.unsubscribe(tokens_[1]);
    GamePlayManager::onLevelEndShown.unsubscribe(tokens_[2]);
    GamePlayManager::onBulletTimeStarted.unsubscribe(tokens_[3]);
    GamePlayManager::onSlowMotionStarted.unsubscribe(tokens_[4]);
    GamePlayManager::onSlowMotionEnded.unsubscribe(tokens_[5]);
    world_.sceneLoaded.unsubscribe(tokens_[6]);
}

double ScenarioRunner::now() const { return world_.clock().realtime() - origin_; }

void ScenarioRunner::fail(int code, std::string message) {
    // The first ending wins: a later failure cannot replace its code or message.
    if (finished_) return;
    finished_ = true;
    exitCode_ = code;
    message_ = std::move(message);
}

void ScenarioRunner::beforeFrame() {
    if (finished_) return;
    if (!originSet_) {
        origin_ = world_.clock().realtime();
        originSet_ = true;
    }
    const double t = now();
    // The tiny margin lets a time that falls short only by floating-point rounding count as
    // reached.
    if (t + 1e-9 >= script_.until) {
        const Step* pending = stepActive_ ? &script_.steps[next_] : nullptr;
        // No attempt means the button was never tapped. A step that did tap and is still waiting
        // for the hands is not reported as a missing button.
        if (pending && attempts_ == 0 &&
            (pending->kind == StepKind::Press || pending->kind == StepKind::Start || pending->kind == StepKind::Pause)) {
            const std::string wanted = buttonOf(*pending);
            fail(3, std::string(stepName(pending->kind)) + ": no visible, interactable button \"" + wanted +
                        "\" appeared by " + number(script_.until) + " s");
        }
        if (pending && pending->kind == StepKind::Aim) {
            const TargetSelector& t = pending->target;
            fail(3, "aim: the crosshair never met " + (t.name.empty() ? "a live " + t.role : t.name) + " by " +
                        number(script_.until) + " s");
        }
        // Reaching the end with no such step pending is a normal finish and leaves the exit code
        // as it was.
        finished_ = true;
        return;
    }
    // Several steps can complete in one frame: when one is done, the next begins at once if its
    // time has come, and is ticked in the same pass. A step that is not done stops the loop until
    // the next frame, so a late step delays those after it.
    for (;;) {
        if (stepActive_) {
            if (!tickStep(script_.steps[next_])) break;
            stepActive_ = false;
            ++next_;
            continue;
        }
        // Steps run in script order, and `at` is the earliest time a step may begin, not a promise
        // that it begins then.
        if (next_ >= script_.steps.size() || t + 1e-9 < script_.steps[next_].at) break;
        // A new step begins: a held aim lets go of the view.
        if (aimHolding_) {
            aim_.release();
            aimHolding_ = false;
        }
        stepActive_ = true;
        stepBeganAt_ = t;
        report_.add(t, std::string("step ") + stepName(script_.steps[next_].kind));
        // Counts the taps, holds or drags made by this step alone; tickStep uses it to tell acting
        // from waiting for the hands.
        attempts_ = 0;
        if (!beginStep(script_.steps[next_])) break;
    }
    // A step may have failed in the loop, and then no more input is sent.
    if (finished_) return;
    // Targets move, so the aim is tracked anew each frame between steps. This comes before the
    // hands' batch so that anything it queues can go out in the same frame.
    if (aimHolding_ && !stepActive_) tickAim(heldAim_, true);
    hands_.beforeFrame();
}

void ScenarioRunner::afterFrame() {
    if (finished_) return;
    const bool lastStepRan = next_ >= script_.steps.size() && !stepActive_;
    // With the end screen at 20.0 the run ends at 21.0, provided the last step is done; otherwise
    // it goes on until the script's end time.
    if (lastStepRan && report_.endScreenAt >= 0 && now() + 1e-9 >= report_.endScreenAt + 1.0) finished_ = true;
}

bool ScenarioRunner::tapButton(const std::string& tagOrName) {
    UiSystem& ui = world_.system<UiSystem>();
    Button* button = ui.findButton(tagOrName);
    if (!button) return false;
    hands_.tap(ui.screenRectOf(button->gameObject()).center());
    return true;
}

bool ScenarioRunner::beginStep(const Step& step) {
    // Only a look queues its input here; the other kinds act in tickStep, where they can wait for
    // what they need.
    if (step.kind == StepKind::Look) {
        const glm::vec2 from = kLookAreaPoint;
        hands_.drag(kLookFinger, from, from + glm::vec2(static_cast<float>(step.dx), static_cast<float>(step.dy)));
    }
    return true;
}

bool ScenarioRunner::tickStep(const Step& step) {
    const double waited = now() - stepBeganAt_;
    switch (step.kind) {
        case StepKind::Wait:
            // Finished as soon as it begins; the delay comes from the steps' start times.
            return true;
        case StepKind::Look:
            return hands_.idle();
        case StepKind::Start:
        case StepKind::Pause:
        case StepKind::Press: {
            // Tapped once only. The step ends when the queued press and release have both been
            // sent.
            if (attempts_ > 0) return hands_.idle();
            const std::string wanted = buttonOf(step);
            if (tapButton(wanted)) ++attempts_;
            return false;  // waits for the button; the run's end reports one that never came
        }
        case StepKind::Fire: {
            if (attempts_ > 0) return hands_.idle();
            GameObject* fire = world_.findWithTag("FireButton");
            if (!fire) {
                // The button gets two seconds from the start of the step to appear before the run
                // fails.
                if (waited > 2.0) fail(3, "fire: the HUD's fire button is not shown");
                return false;
            }
            hands_.hold(kFireFinger, world_.system<UiSystem>().screenRectOf(*fire).center(), 2);
            ++attempts_;
            return false;
        }
        case StepKind::Zoom: {
            if (!hands_.idle()) return false;
            auto* slider = world_.findObjectOfType<SliderController>();
            if (!slider) {
                if (waited > 2.0) fail(3, "zoom: the zoom slider is not shown");
                return false;
            }
            const float wanted = static_cast<float>(step.value);
            // At least one drag is made, even if the slider already stands at the value. After
            // each drag the result is compared, and up to four are tried; the fourth is accepted
            // wherever it lands.
            if (attempts_ > 0 && (std::abs(slider->sliderValue - wanted) < 0.02f || attempts_ >= 4)) return true;
            const auto rect = world_.system<UiSystem>().screenRectOf(slider->gameObject());
            const float track = rect.size.y;
            const float x = rect.center().x;
            // The handle is taken to sit 10 pixels above the bottom of the rect plus its share of
            // the height. With the bottom at 100, a height of 200 and a value of 0.25, the finger
            // goes down at 160; a wanted 0.5 ends at 210 and a full zoom at 340.
            const float from = rect.min.y + 10.f + slider->sliderValue * track;
            // Past the top end for a full zoom: the handle stops at its limit.
            const float to = wanted >= 1.f ? rect.min.y + track + 40.f : rect.min.y + 10.f + wanted * track;
            hands_.drag(kSliderFinger, {x, from}, {x, to}, 60.f);
            ++attempts_;
            return false;
        }
        case StepKind::Aim:
            if (tickAim(step.target, false)) {
                // The target is kept so that beforeFrame can go on following it until another step
                // begins.
                aimHolding_ = true;
                heldAim_ = step.target;
                return true;
            }
            return false;
    }
    return true;
}

// Does one frame of aiming and returns true while the crosshair is on the target. With keepOnly, a
// missing view is tolerated, as the scene may change after the aim step is done; a target outside
// the aim's limits fails the run either way.
bool ScenarioRunner::tickAim(const TargetSelector& target, bool keepOnly) {
    Camera* camera = Camera::main(world_);
    if (!camera) {
        if (!keepOnly) fail(3, "aim: the player's view is not there to aim with");
        return false;
    }
    std::optional<AimPoint> aim = findTarget(world_, target, camera->transform().position());
    if (!aim) return false;  // none yet (prisoners appear over time): the run's end reports one that never came
    switch (aim_.track(*aim, now())) {
        case AimController::State::NoView:
            if (!keepOnly) fail(3, "aim: the player's view is not there to aim with");
            return false;
        case AimController::State::OutOfLimits:
            fail(3, "aim: " + aim_.limitsMessage());
            return false;
        case AimController::State::Turning:
            return false;
        case AimController::State::OnTarget:
            return true;
    }
    return false;
}

// Works on a copy, so asking twice does not insert the journal's entries twice.
RunReport ScenarioRunner::report() const {
    RunReport r = report_;
    if (GamePlayManager* gpm = GamePlayManager::GPM.get())
        if (LevelScript* script = gpm->_currentLevelScript.get()) r.killCount = script->killCount;
    if (level_ >= 0) r.killTarget = EconomyManager::killCount(level_);
    if (r.outcome == "fail")
        if (GamePlayManager* gpm = GamePlayManager::GPM.get())
            if (LevelCompleteFail* screen = gpm->_levelFailScript.get())
                if (Text* hint = screen->txt_failHint.get()) r.hint = hint->text;
    r.timeScale = world_.clock().timeScale();
    if (auto* list = world_.findObjectOfType<WeaponList>()) r.weapon = list->currentWeapon;
    // What the services showed and how it was answered (a consent form, a review prompt), in its place.
    for (const sdk::JournalEntry& e : sdk::ServiceJournal::entries()) {
        // Journal times are shifted by the run's origin to match the rest of the timeline before
        // the sorted insert.
        TimelineEntry entry{e.at - origin_, e.what};
        auto at = std::upper_bound(r.timeline.begin(), r.timeline.end(), entry,
                                   [](const TimelineEntry& a, const TimelineEntry& b) { return a.at < b.at; });
        r.timeline.insert(at, entry);
    }
    r.bulletTime = false;
    // Read off the finished timeline, so one start entry anywhere is enough.
    for (const auto& e : r.timeline) r.bulletTime = r.bulletTime || e.what == "bulletTimeStart";
    const Preferences& store = Preferences::store();
    r.coins = store.getInt(Constants::coins);
    r.xp = store.getInt(Constants::xp);
    r.kills = store.getInt(Constants::kills);
    r.levelsUnlocked = StoredProgress::levelsUnlocked();
    r.events = AnalyticsLog::events();
    // Values are stored as JSON text because toJson parses them again. An int 3 becomes 3, a float
    // 0.5 becomes 0.500, and dump adds the quotes and escapes a string needs.
    for (const auto& [key, value] : store.values()) {
        if (auto* i = std::get_if<int>(&value)) r.prefs[key] = std::to_string(*i);
        else if (auto* f = std::get_if<float>(&value)) r.prefs[key] = number(*f);
        else r.prefs[key] = nlohmann::json(std::get<std::string>(value)).dump();
    }
    return r;
}

}  // namespace sl::app
