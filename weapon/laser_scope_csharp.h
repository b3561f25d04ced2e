// The enemy sniper's laser sight. Hidden until its enemy takes the shooting pose (StartFiring calls
// ResetTarget); then the holder of two sweep points moves in front of the player's camera, the two points
// draw together at its centre over PlayerHitSpawnPointsConvergeSpeed seconds, and the laser turns back
// and forth between them. Once the points have met and the laser has reached them it has locked on the
// player: OnCharacterDied is raised, every frame for as long as the lock holds (the gameplay manager acts
// on the first). The sweep stands still while bullet time runs. Killing the enemy destroys the object.
//
// Document fields: "AIComponent", "mainCamTransform" (the player's camera; unset: the main camera), "laserLookAtTargetSpeed",
// "PlayerHitSpawnPointsConvergeSpeed", "PlayerHitSpawnPoints" (a holder whose two children are the
// points; the first's name contains "1", the second's does not), "positionOfLaserHitting" (its local
// position places the holder in front of the camera). By-name method: ResetTarget.
// Depends on: engine/core, engine/render_model/line_renderer.h, game/session_manager.h.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace sl {
class LineRenderer;
}

class LaserScopeCSharp : public sl::Component {
    SL_COMPONENT(LaserScopeCSharp, sl::Component)
public:
    static inline sl::Event<> OnCharacterDied;  // the laser has locked on the player

    sl::Ref<sl::Component> AIComponent;  // the enemy's brain (kept for the scene; not used here)
    sl::ObjectRef mainCamTransform;
    float laserLookAtTargetSpeed = 0.4f;
    float PlayerHitSpawnPointsConvergeSpeed = 20.f;
    sl::ObjectRef PlayerHitSpawnPoints;
    sl::ObjectRef positionOfLaserHitting;
    float playerDistance = 0.f;
    sl::ObjectRef targetSpawnPoint;

    // Starts the sweep; only the first call does anything.
    void ResetTarget();

    bool sweeping() const { return rotation_; }
    bool started() const { return isStarted_; }

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    sl::GameObject* holderChild(size_t index) const;

    sl::Ref<sl::LineRenderer> lineRenderer_;
    bool rotation_ = false;
    bool isStarted_ = false;
};
