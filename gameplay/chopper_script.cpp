/*
 * Chooses an opening from the stored level as the component starts. Level 1 runs a chain of timed
 * calls by name: startRunning plays the animation and schedules AdjustParent and startMovingPlane,
 * and the latter starts the path mover that onCreated looked up. The levels in the aboard list
 * skip that chain and only show the guns. Other levels leave the scene as it stands.
 */
#include "gameplay/chopper_script.h"

#include <algorithm>
#include <array>

#include "engine/core/preferences.h"
#include "engine/motion/animation.h"
#include "engine/render_model/mesh_renderer.h"

namespace {
constexpr int kLastLevel = 15;
// Levels 3, 4, 9 and 10 are absent and are not the running level either, so onStarted schedules
// nothing and shows no guns for them.
constexpr std::array kLevelsStartingAboard{2, 5, 6, 7, 8, 11, 12, 13, 14, 15};
constexpr int kRunningLevel = 1;
constexpr double kRunAfter = 2.2;         // scaled seconds after the start
constexpr double kAdjustAfter = 3.0;      // after the run begins
constexpr double kTakeOffAfter = 7.0;     // after the run begins
constexpr float kFigureHeight = 0.33f;
constexpr size_t kGunMeshes = 10;
}  // namespace

SL_DEFINE_COMPONENT(chopperScript, sl::Component) {
    t.field("chopper", &chopperScript::chopper);
    t.field("chopperCamera", &chopperScript::chopperCamera);
    t.field("fpcCamera", &chopperScript::fpcCamera);
    t.field("fpc_Player", &chopperScript::fpc_Player);
    t.field("gunView", &chopperScript::gunView);
    t.field("tpc_Player", &chopperScript::tpc_Player);
    t.field("tpc_Parent", &chopperScript::tpc_Parent);
    t.field("gunMesh", &chopperScript::gunMesh);
    t.field("level", &chopperScript::level);
    t.method("startRunning", &chopperScript::startRunning);
    t.method("AdjustParent", &chopperScript::AdjustParent);
    t.method("startMovingPlane", &chopperScript::startMovingPlane);
    t.method("disableSmoothFollow", &chopperScript::disableSmoothFollow);
}

void chopperScript::onCreated() { sM = getComponent<sl::PathMover>(); }

void chopperScript::onStarted() {
    level = sl::Preferences::store().getInt("CurrentLevel", 1);
    if (level > kLastLevel) return;
    if (std::find(kLevelsStartingAboard.begin(), kLevelsStartingAboard.end(), level) != kLevelsStartingAboard.end())
        activateMeshes();
    else if (level == kRunningLevel)
        invoke("startRunning", kRunAfter);
}

void chopperScript::activateMeshes() {
    // Handles at most the first ten entries; a shorter list, an empty reference or an object
    // without a renderer is passed over.
    for (size_t i = 0; i < std::min(gunMesh.size(), kGunMeshes); ++i)
        if (sl::GameObject* mesh = gunMesh[i].get())
            if (auto* renderer = mesh->getComponent<sl::MeshRenderer>()) renderer->setEnabled(true);
}

void chopperScript::startRunning() {
    if (sl::GameObject* figure = tpc_Player.get())
        if (auto* animation = figure->getComponent<sl::Animation>()) animation->play("Run");
    // Both delays count from this call: with the run starting at 2.2 s, the height is set at about
    // 5.2 s and the take-off follows at about 9.2 s.
    invoke("AdjustParent", kAdjustAfter);
    invoke("startMovingPlane", kTakeOffAfter);
}

void chopperScript::AdjustParent() {
    sl::GameObject* parent = tpc_Parent.get();
    if (!parent) return;
    glm::vec3 p = parent->transform().position();
    p.y = kFigureHeight;
    parent->transform().setPosition(p);
}

void chopperScript::startMovingPlane() {
    activateMeshes();
    if (sl::GameObject* figure = tpc_Player.get()) figure->setActive(false);
    if (sl::PathMover* path = sM.get()) path->start();
    if (sl::GameObject* camera = chopperCamera.get()) camera->setActive(false);
}

void chopperScript::disableSmoothFollow() {
    if (sl::GameObject* camera = chopperCamera.get()) camera->sendMessage("disableSmoothFollow");
}
