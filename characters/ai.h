// The brain of an armed NPC (guard, gunman) on the navigation mesh. Set up when enabled (and again by the
// level script when the level starts), it is placed on the mesh and then hunts the player, patrols a
// waypoint group or stands watch at its post. Every 0.3 s of scaled time it listens for the player, tests
// whether it sees its target, picks the nearest hostile target through the NPC registry and, when it sees
// or hears someone, runs its attack routine to the end: taunt, chase, turn to face the target, shoot
// bursts through the kit's NPC attack component, reload after every few shots, search 6 s for a lost
// target, then stand.
//
// Senses: hearing first (a hostile NPC, not yet alerted, within listenRange of the player), then sight of
// the player within the tick's range (six times attackRange for 6 s after a hit), blind behind its back
// (a cone past 117 degrees from its facing) unless recently hit, alerted or still searching. Walls do not
// block sight: the guards know where the player stands once he is in range.
//
// Faction 1 is the player's side: it ignores the player until the player hurts it. Factions 1, 2 and 3 are
// each hostile to the other two.
//
// Sound choices made here: the spawn chance is rolled before the brain is registered (a brain that is
// rolled away never appears in the registry); the set-up may run any number of times and keeps one pair
// of audio sources and one of each routine; a magazine size of 0 or less never reloads; an NPC that has
// no navigation mesh under it writes one log line and idles.
// Depends on: engine/core, engine/audio (source), engine/motion (animation, animator, waypoint path),
// engine/navigation (agent), kit (player parts, NPC registry, NPC attack, hit location).
//
// Document fields: see SL_DEFINE_COMPONENT in ai.cpp; the names are those of the members below. Methods
// by name: "SpawnNPC", "CommandNPC", "setShootRange", "setAttackRange", "ChangeFaction".
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "kit/location_damage.h"
#include "kit/npc_attack.h"
#include "kit/npc_registry.h"
#include "kit/npc_spawner.h"

namespace sl {
class Animation;
class Animator;
class AudioSource;
class NavMeshAgent;
class WaypointPath;
}  // namespace sl
class CharacterDamage;
class PlayerWalker;
class WeaponList;

class AI : public sl::Component, public HitLocationOwner, public NpcShooterBrain, public RegisteredNpc,
           public SpawnedNpc {
    SL_COMPONENT(AI, sl::Component)
public:
    static constexpr const char* kNoNavMeshLine =
        "NPC can't find Navmesh: Please bake Navmesh for this scene or reposition NPC closer to navmesh.";
    static constexpr double kTick = 0.3;            // seconds between the idle and attack routines' ticks
    static constexpr double kSearchSeconds = 6.0;   // a lost target is searched for this long
    static constexpr double kHurtSeconds = 6.0;     // the sight range grows this long after a hit
    static constexpr float kHurtRangeFactor = 6.f;
    static constexpr float kBehindDot = -0.45f;     // the back cone

    // --- parts ---------------------------------------------------------------------------------------
    bool spawned = false;
    sl::ObjectRef playerObj;
    sl::ObjectRef NPCMgrObj;
    sl::Ref<PlayerWalker> FPSWalker;
    sl::Ref<sl::Component> NPCAttackComponent;  // the shooter (NPCAttack); disabled on a rag-doll death
    sl::Ref<CharacterDamage> CharacterDamageComponent;
    sl::Ref<sl::Component> NPCSpawnerComponent;  // the spawner that made it
    sl::Ref<AI> TargetAIComponent;
    sl::Ref<sl::NavMeshAgent> agent;
    sl::Ref<sl::Animation> AnimationComponent;
    sl::Ref<sl::Animator> AnimatorComponent;
    bool useMecanim = false;
    sl::ObjectRef objectWithAnims;
    float randomSpawnChance = 1.f;

    // --- movement ------------------------------------------------------------------------------------
    float runSpeed = 6.f;
    float walkSpeed = 1.f;
    float walkAnimSpeed = 1.f;
    float runAnimSpeed = 1.f;
    float speedAmt = 1.f;
    double lastRunTime = 0;
    float idleYaw = 0.f;
    float movingYaw = 0.f;
    float yawAmt = 0.f;

    // --- side and memory -----------------------------------------------------------------------------
    int factionNum = 1;  // 1: the player's side; 2 and 3: hostile
    bool ignoreFriendlyFire = false;
    bool playerAttacked = false;
    double attackedTime = -16;
    bool huntPlayer = false;
    bool patrolOnce = false;
    bool walkOnPatrol = true;
    int curWayPoint = -1;  // index into the waypoint group; -1: none
    sl::Ref<sl::WaypointPath> waypointGroup;
    sl::Ref<sl::WaypointPath> wayPointHolder;
    int firstWaypoint = 1;  // counted from 1
    bool standWatch = false;
    bool followPlayer = false;
    bool followOnUse = false;
    bool orderedMove = false;
    bool countBackwards = false;
    float pickNextDestDist = 2.5f;
    glm::vec3 startPosition{0.f};
    double spawnTime = 0;

    // --- voice and sounds ----------------------------------------------------------------------------
    float vocalVol = 0.7f;
    sl::ClipPtr stayFx1, stayFx2, followFx1, followFx2, jokeFx, jokeFx2;
    int jokeActivate = 33;
    double jokePlaying = 0;
    int jokeCount = 0;
    std::vector<sl::ClipPtr> tauntSnds;
    bool cancelAttackTaunt = false;
    double lastTauntTime = 0;
    float tauntDelay = 2.f;
    float tauntChance = 0.5f;
    float tauntVol = 0.7f;
    std::vector<sl::ClipPtr> alertSnds;
    float alertVol = 0.7f;
    bool alertTaunt = false;
    sl::Ref<sl::AudioSource> vocalFx;
    sl::Ref<sl::AudioSource> footstepsFx;
    std::vector<sl::ClipPtr> footSteps;
    float footStepVol = 0.7f;
    float walkStepTime = 0.5f;
    float runStepTime = 0.3f;
    double commandedTime = -1;
    double talkedTime = 0;
    float stepInterval = -1.f;

    // --- ranges and aim ------------------------------------------------------------------------------
    float shootRange = 15.f;
    float attackRange = 30.f;
    float listenRange = 30.f;
    float shotDuration = 0.f;
    float shootAnimSpeed = 1.f;
    float shootAngle = 3.f;
    float delayShootTime = 0.35f;
    float randShotDelay = 0.75f;
    float attackRangeAmt = 30.f;
    float sneakRangeMod = 0.4f;
    float eyeHeight = 0.4f;
    sl::ObjectRef target;
    bool targetVisible = false;
    double attackTime = -16;
    bool attackFinished = true;
    bool turning = false;
    bool cancelRotate = false;
    bool playerIsBehind = false;
    float targetEyeHeight = 0.f;
    bool pursueTarget = false;
    glm::vec3 lastVisibleTargetPosition{0.f};
    double timeout = 0;
    bool heardPlayer = false;
    bool heardTarget = false;
    bool damaged = false;
    uint32_t searchMask = 0;

    // --- reload --------------------------------------------------------------------------------------
    bool isReloading = false;
    float reloadTime = 3.f;
    int magzineSize = 4;
    float startReloading = 1.f;
    int shootCount = 1;
    bool reloadJustEnded = false;

    std::string idleAnim = "idle", walkAnim = "walk", runAnim = "run", shootAnim = "shoot", reloadAnim = "reload";

    // --- operations ----------------------------------------------------------------------------------
    // The set-up of an enabled brain; the level script runs it again when the level starts.
    void setUp();
    void SpawnNPC();
    // Drops whatever the brain was doing (a shot, a turn, a patrol) and stands watch; a dead brain stays
    // off.
    void restartStandWatch();
    void CanSeeTarget();
    void SearchTarget(glm::vec3 position);
    void SetSpeed(float speed);
    void TravelToPoint(glm::vec3 position);
    int PickNextWaypoint(int currentWaypoint, int curWaypointNumber);
    void GoToPosition(glm::vec3 position, bool runToPos);
    void ChangeFaction(int factionChange) { factionNum = factionChange; }
    void CommandNPC();
    // The registry's choice of the nearest hostile target (the player or another NPC).
    void chooseTarget();
    // attackRangeAmt for this tick.
    void updateAttackRange();
    void setShootRange(float range) { shootRange = range; }
    void setAttackRange(float range) { attackRange = range; }
    // Sets all three ranges (an alerted level).
    void setAllRanges(float range);

    sl::Routine Patrol();
    sl::Routine StandWatch();
    sl::Routine AttackTarget();
    sl::Routine Shoot();
    sl::Routine ReloadComplete();
    sl::Routine RotateTowards(glm::vec3 position, float rotationSpeed, float turnTimer, bool attacking);
    sl::Routine PlayFootSteps();
    sl::Routine UpdateModelYaw();

    glm::vec3 eyePosition() const;
    bool isHunter() const { return huntPlayer; }
    bool targetIsPlayer() const;
    // The player's weapon list (the back-stab test reads the weapon in hand).
    WeaponList* playerWeaponList() const;
    // Stops the NPC where it stands.
    void stopMoving();
    // Stops, takes the idle pose.
    void standStill();
    // A follower's move for this tick: after the player (running when more than twice pickNextDestDist
    // behind, back to a walk a while after), or standing still once within pickNextDestDist.
    void keepUpWithPlayer(double now);

    // HitLocationOwner: the rig's hit locations on the NPC pass their hits on while the brain is on.
    bool takesLocationHits() const override;
    void ApplyLocationDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, sl::Transform* attacker,
                             bool isPlayer, bool isExplosion) override;
    // NpcShooterBrain: what the NPC attack component reads.
    sl::GameObject* shooterTarget() const override { return target.get(); }
    bool shooterTargetIsPlayer() const override { return targetIsPlayer(); }
    bool shooterTargetNpcActive() const override;
    glm::vec3 shooterAimPoint() const override { return lastVisibleTargetPosition; }
    glm::vec3 shooterEyePoint() const override { return eyePosition(); }
    uint32_t shooterMask() const override { return searchMask; }
    bool shooterReloading() const override { return isReloading; }
    bool shooterCanFire() const override;
    // RegisteredNpc: what the registry's target choice reads.
    int npcFaction() const override { return factionNum; }
    float npcEyeHeight() const override { return eyeHeight; }
    // SpawnedNpc: a copy made by the kit's spawner is placed and started by it.
    void spawnedBy(sl::Component& spawner) override {
        spawned = true;
        NPCSpawnerComponent = &spawner;
    }
    void startSpawned() override { SpawnNPC(); }

protected:
    void onEnabled() override;

private:
    void idlePose();
    void animatorMove(bool run, bool walk, bool idle, bool attacking);
    void playVoice(const sl::ClipPtr& clip, float volume);
    bool playerCrouched() const;
    NPCAttack* shooter() const;
    void makeAudioSources();
    void startCompanionRoutines();

    bool spawnRolled_ = false;
    bool firstAttack_ = true;
};
