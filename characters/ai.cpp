// The brain's fields, set-up and spawn; the senses, movement, attack and companions are in ai_*.cpp.
#include "characters/ai.h"

#include "characters/character_damage.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "engine/motion/animator.h"
#include "engine/motion/waypoint_path.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/physics_types.h"
#include "kit/fps_player.h"
#include "kit/npc_registry.h"
#include "kit/player_walker.h"
#include "kit/scene_layers.h"
#include "kit/weapon_list.h"

// Publishes the brain's fields and methods under string names, then carries an NPC from being
// enabled to its first routine. Enabling runs setUp, which settles the spawn roll, fills in
// references that are still empty, prepares the clips and the agent, and lists a living NPC in the
// registry. Unless a spawner is to start the NPC, setUp then calls SpawnNPC, which picks hunting,
// patrol or standing watch, in that order. The helpers lower down give the routines and the kit's
// shooter and hit interfaces one shared view of target, eye point, movement and pose.
SL_DEFINE_COMPONENT(AI, sl::Component) {
    t.field("spawned", &AI::spawned);
    t.field("playerObj", &AI::playerObj);
    t.field("NPCMgrObj", &AI::NPCMgrObj);
    t.field("FPSWalker", &AI::FPSWalker);
    t.field("NPCAttackComponent", &AI::NPCAttackComponent);
    t.field("CharacterDamageComponent", &AI::CharacterDamageComponent);
    t.field("agent", &AI::agent);
    t.field("AnimationComponent", &AI::AnimationComponent);
    t.field("AnimatorComponent", &AI::AnimatorComponent);
    t.field("useMecanim", &AI::useMecanim);
    t.field("objectWithAnims", &AI::objectWithAnims);
    t.field("randomSpawnChance", &AI::randomSpawnChance);
    t.field("runSpeed", &AI::runSpeed);
    t.field("walkSpeed", &AI::walkSpeed);
    t.field("walkAnimSpeed", &AI::walkAnimSpeed);
    t.field("runAnimSpeed", &AI::runAnimSpeed);
    t.field("idleYaw", &AI::idleYaw);
    t.field("movingYaw", &AI::movingYaw);
    t.field("factionNum", &AI::factionNum);
    t.field("ignoreFriendlyFire", &AI::ignoreFriendlyFire);
    t.field("huntPlayer", &AI::huntPlayer);
    t.field("patrolOnce", &AI::patrolOnce);
    t.field("walkOnPatrol", &AI::walkOnPatrol);
    t.field("waypointGroup", &AI::waypointGroup);
    t.field("wayPointHolder", &AI::wayPointHolder);
    t.field("firstWaypoint", &AI::firstWaypoint);
    t.field("standWatch", &AI::standWatch);
    t.field("followOnUse", &AI::followOnUse);
    t.field("pickNextDestDist", &AI::pickNextDestDist);
    t.field("vocalVol", &AI::vocalVol);
    t.field("vocalFx", &AI::vocalFx);
    t.field("footstepsFx", &AI::footstepsFx);
    t.field("stayFx1", &AI::stayFx1);
    t.field("stayFx2", &AI::stayFx2);
    t.field("followFx1", &AI::followFx1);
    t.field("followFx2", &AI::followFx2);
    t.field("jokeFx", &AI::jokeFx);
    t.field("jokeFx2", &AI::jokeFx2);
    t.field("jokeActivate", &AI::jokeActivate);
    t.field("tauntSnds", &AI::tauntSnds);
    t.field("cancelAttackTaunt", &AI::cancelAttackTaunt);
    t.field("tauntDelay", &AI::tauntDelay);
    t.field("tauntChance", &AI::tauntChance);
    t.field("tauntVol", &AI::tauntVol);
    t.field("alertSnds", &AI::alertSnds);
    t.field("alertVol", &AI::alertVol);
    t.field("footSteps", &AI::footSteps);
    t.field("footStepVol", &AI::footStepVol);
    t.field("walkStepTime", &AI::walkStepTime);
    t.field("runStepTime", &AI::runStepTime);
    t.field("shootRange", &AI::shootRange);
    t.field("attackRange", &AI::attackRange);
    t.field("listenRange", &AI::listenRange);
    t.field("shotDuration", &AI::shotDuration);
    t.field("shootAnimSpeed", &AI::shootAnimSpeed);
    t.field("delayShootTime", &AI::delayShootTime);
    t.field("randShotDelay", &AI::randShotDelay);
    t.field("sneakRangeMod", &AI::sneakRangeMod);
    t.field("eyeHeight", &AI::eyeHeight);
    t.field("reloadTime", &AI::reloadTime);
    t.field("magzineSize", &AI::magzineSize);
    t.field("startReloading", &AI::startReloading);
    t.field("idleAnim", &AI::idleAnim);
    t.field("walkAnim", &AI::walkAnim);
    t.field("runAnim", &AI::runAnim);
    t.field("shootAnim", &AI::shootAnim);
    t.field("reloadAnim", &AI::reloadAnim);
    t.method("SpawnNPC", &AI::SpawnNPC);
    t.method("CommandNPC", &AI::CommandNPC);
    t.method("setShootRange", &AI::setShootRange);
    t.method("setAttackRange", &AI::setAttackRange);
    t.method("ChangeFaction", &AI::ChangeFaction);
}

namespace {

// What the NPC's shots can hit: scenery, the extra shot layer, the player and his parts,
// armed NPCs.
constexpr uint32_t kSearchMask = sl::layerBit(sl::layers::kScenery) | sl::layerBit(sl::layers::kNpcShotExtra) |
                                 sl::layerBit(sl::layers::kPlayer) | sl::layerBit(sl::layers::kArmedNpc) |
                                 sl::layerBit(sl::layers::kPlayerParts);
constexpr float kAgentAcceleration = 60.f;
// Limits footsteps as well as the voice, because makeAudioSources builds both sources with it.
constexpr float kVoiceMaxDistance = 10.f;

}  // namespace

void AI::onEnabled() { setUp(); }

void AI::setUp() {
    sl::World& w = world();
    // The spawn chance is rolled once, before anything is registered, so a brain rolled away leaves no
    // registry entry behind.
    if (!spawnRolled_) {
        // Set before the roll, so a set-up repeated at level start cannot roll again and remove an
        // NPC that already passed.
        spawnRolled_ = true;
        // With a chance of 0.25, a roll of 0.6 destroys the object and a roll of 0.2 keeps it.
        if (w.random().value() > randomSpawnChance) {
            w.destroy(gameObject());
            return;
        }
    }
    // A reference filled by the scene or an earlier set-up is kept. The lookups below follow the
    // same rule, while target is overwritten each time.
    if (!NPCMgrObj) NPCMgrObj = w.find("NPC Manager");
    // Taken afresh on each set-up: the post SpawnNPC sends a watching NPC to is wherever it stands
    // now.
    startPosition = transform().position();
    timeout = 0;
    // Even at clock time 0 this lies 16 s back, beyond the 6 s of kHurtSeconds.
    attackedTime = -16;
    // A 3 s clip gives -6, so the joke already lies more than one full length in the past when the
    // clock starts.
    if (jokeFx) jokePlaying = -2.0 * jokeFx->lengthSeconds();
    makeAudioSources();
    searchMask = kSearchMask;

    if (!objectWithAnims) objectWithAnims = &gameObject();
    if (sl::GameObject* model = objectWithAnims.get()) {
        if (useMecanim) {
            if (!AnimatorComponent) AnimatorComponent = model->getComponent<sl::Animator>();
        } else {
            if (!AnimationComponent) AnimationComponent = model->getComponent<sl::Animation>();
            if (sl::Animation* anim = AnimationComponent.get()) {
                // The comma keeps both assignments under the one if, so a model without this clip
                // skips them together. Once lets the shot end by itself, while the movement clips
                // below loop.
                if (auto* s = anim->state(shootAnim)) s->wrapMode = sl::WrapMode::Once, s->speed = shootAnimSpeed;
                for (const std::string* name : {&idleAnim, &walkAnim, &runAnim})
                    if (auto* s = anim->state(*name)) s->layer = -1, s->wrapMode = sl::WrapMode::Loop;
                if (auto* s = anim->state(walkAnim)) s->speed = walkAnimSpeed;
                if (auto* s = anim->state(runAnim)) s->speed = runAnimSpeed;
                anim->stop();
            }
        }
    }

    if (!playerObj) playerObj = w.find("FPS Player");
    if (!playerObj) playerObj = w.findWithTag("Player");
    if (!FPSWalker)
        if (sl::GameObject* player = playerObj.get()) FPSWalker = player->getComponent<PlayerWalker>();
    target = playerObj;
    if (!NPCAttackComponent) NPCAttackComponent = getComponent<NPCAttack>();
    if (!CharacterDamageComponent) CharacterDamageComponent = getComponent<CharacterDamage>();
    if (!agent) agent = getComponent<sl::NavMeshAgent>();
    if (sl::NavMeshAgent* a = agent.get()) {
        a->speed = runSpeed;
        a->acceleration = kAgentAcceleration;
    }
    // Gives AttackTarget a range to compare before updateAttackRange has run.
    attackRangeAmt = attackRange;
    idlePose();

    // A dead NPC's brain stays off, so only the living are listed.
    const CharacterDamage* damage = CharacterDamageComponent.get();
    // An NPC without a damage component counts as living; one with 0 hit points or less is not
    // listed.
    if (!damage || damage->hitPoints > 0.f) w.system<NpcRegistry>().add(gameObject());

    // A spawner's copy has spawned set by spawnedBy and is started through startSpawned, so
    // starting it here as well would run SpawnNPC twice.
    if (!spawned) {
        // SpawnNPC itself stops only the companion routines. A Patrol or StandWatch left from an
        // earlier set-up would otherwise go on beside the new behaviour.
        stopAllRoutines();
        SpawnNPC();
    }
}

void AI::makeAudioSources() {
    // Made once: the set-up runs again at level start and must not stack sources.
    auto make = [this](float volume) {
        sl::AudioSource* s = gameObject().addComponent<sl::AudioSource>();
        s->spatialBlend = 1.f;
        s->pitch = 1.f;
        s->volume = volume;
        s->maxDistance = kVoiceMaxDistance;
        s->playOnAwake = false;
        return s;
    };
    // The references double as the mark that the sources exist. One assigned in the scene keeps
    // its own settings; only a created one gets those above.
    if (!footstepsFx) footstepsFx = make(footStepVol);
    if (!vocalFx) vocalFx = make(vocalVol);
}

// Starts one behaviour, or none when the agent is missing or off the mesh; then not even the
// footstep routine runs. It does not stop a behaviour that is already running, so a caller has to
// do that first, as setUp does.
void AI::SpawnNPC() {
    sl::NavMeshAgent* a = agent.get();
    if (!a || !a->isOnNavMesh()) {
        sl::Log::warning(kNoNavMeshLine);
        return;
    }
    spawnTime = world().clock().time();
    startCompanionRoutines();
    sl::GameObject* player = playerObj.get();
    if (huntPlayer) {
        factionNum = 2;
        target = player;
        targetEyeHeight = 0.5f;
        // Replaces the configured range. The hunter's branch of AttackTarget has no distance
        // limit, so a far-off player does not end the hunt.
        attackRange = 2048.f;
        // The same point AttackTarget works out with targetEyeHeight at 0.5, so there is something
        // to aim at before its first pass.
        if (player) lastVisibleTargetPosition = player->transform().position() + 0.5f * player->transform().up();
        startRoutine("AttackTarget", AttackTarget());
        speedAmt = runSpeed;
        if (player) TravelToPoint(player->transform().position());
        return;
    }
    const sl::WaypointPath* group = waypointGroup.get();
    // firstWaypoint counts from 1 and curWayPoint from 0: 3 in a group of 5 becomes index 2, while
    // 6 falls through to standing watch. The lower bound matters because 0 would pass the size
    // test and give index -1.
    if (!standWatch && group && firstWaypoint >= 1 && static_cast<size_t>(firstWaypoint) <= group->count()) {
        curWayPoint = firstWaypoint - 1;
        speedAmt = runSpeed;
        // Overwrites the position setUp stored, so the first waypoint becomes the post.
        startPosition = group->waypoint(static_cast<size_t>(curWayPoint));
        TravelToPoint(startPosition);
        startRoutine("Patrol", Patrol());
        return;
    }
    TravelToPoint(startPosition);
    startRoutine("StandWatch", StandWatch());
}

void AI::restartStandWatch() {
    if (!isActiveAndEnabled()) return;
    const CharacterDamage* damage = CharacterDamageComponent.get();
    if (damage && damage->isDead()) return;
    stopAllRoutines();
    // A routine stopped halfway never reaches the lines that reset its flags. If Shoot was cut
    // off, attackFinished would stay false and AttackTarget would never fire again; a cut-off
    // RotateTowards would leave turning set and block new turns.
    attackFinished = true;
    turning = false;
    cancelRotate = false;
    // stopAllRoutines ended the footstep and model yaw routines too.
    startCompanionRoutines();
    startRoutine("StandWatch", StandWatch());
}

void AI::startCompanionRoutines() {
    // By name, stopped first: a second spawn keeps one of each.
    stopRoutine("PlayFootSteps");
    startRoutine("PlayFootSteps", PlayFootSteps());
    // Skipped when the model is the brain's own object, as after the fallback in setUp, because
    // RotateTowards writes that object's rotation.
    if (objectWithAnims.get() != &gameObject()) {
        stopRoutine("UpdateModelYaw");
        startRoutine("UpdateModelYaw", UpdateModelYaw());
    }
}

// attackRangeAmt, which AttackTarget compares with the distance, is left as it was.
void AI::setAllRanges(float range) {
    shootRange = range;
    attackRange = range;
    listenRange = range;
}

// Uses the world's up axis, not the NPC's, so a tilted body does not shift the eye sideways.
glm::vec3 AI::eyePosition() const { return transform().position() + glm::vec3(0.f, 1.f, 0.f) * eyeHeight; }

// The null test comes first because two empty references would compare equal, and a missing player
// would then pass as the target.
bool AI::targetIsPlayer() const {
    const sl::GameObject* t = target.get();
    return t && t == playerObj.get();
}

bool AI::shooterTargetNpcActive() const {
    const AI* other = TargetAIComponent.get();
    return other && other->isActiveAndEnabled();
}

bool AI::shooterCanFire() const {
    const CharacterDamage* damage = CharacterDamageComponent.get();
    return !damage || !damage->isDead();
}

// The field holds a plain component, so a different type assigned there yields null. Callers test
// the result before firing.
NPCAttack* AI::shooter() const { return dynamic_cast<NPCAttack*>(NPCAttackComponent.get()); }

bool AI::playerCrouched() const {
    const PlayerWalker* walker = FPSWalker.get();
    return walker && walker->crouched;
}

WeaponList* AI::playerWeaponList() const {
    const sl::GameObject* player = playerObj.get();
    const FPSPlayer* fps = player ? player->getComponent<FPSPlayer>() : nullptr;
    return fps ? fps->weaponList.get() : nullptr;
}

// Sets both the stop flag and a zero speed, so moving again needs both undone. speedAmt is not
// changed here; standStill clears that too.
void AI::stopMoving() {
    if (sl::NavMeshAgent* a = agent.get()) {
        a->isStopped = true;
        a->speed = 0.f;
    }
}

void AI::standStill() {
    speedAmt = 0.f;
    stopMoving();
    SetSpeed(0.f);
    idlePose();
}

void AI::idlePose() {
    if (useMecanim) {
        animatorMove(false, false, true, false);
        return;
    }
    if (sl::Animation* anim = AnimationComponent.get(); anim && anim->exists(idleAnim)) anim->crossFade(idleAnim, 0.3f);
}

// Writes all four flags on each call, so the previous state is cleared along with setting the new
// one: idlePose leaves only Idle true, Shoot only Attacking.
void AI::animatorMove(bool run, bool walk, bool idle, bool attacking) {
    sl::Animator* animator = AnimatorComponent.get();
    if (!animator) return;
    animator->setBool("Run", run);
    animator->setBool("Walk", walk);
    animator->setBool("Idle", idle);
    animator->setBool("Attacking", attacking);
}

bool AI::takesLocationHits() const { return isActiveAndEnabled(); }

void AI::ApplyLocationDamage(float damage, glm::vec3 attackDir, glm::vec3 attackerPos, sl::Transform* attacker,
                             bool isPlayer, bool isExplosion) {
    if (CharacterDamage* npc = CharacterDamageComponent.get())
        npc->ApplyDamage(damage, attackDir, attackerPos, attacker, isPlayer, isExplosion, nullptr, 0.f);
}
