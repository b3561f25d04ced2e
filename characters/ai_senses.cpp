// The brain's senses: hearing the player, seeing its target, the tick's sight range, the choice of the
// nearest hostile target, and the chase of a target it knows about.
#include <glm/geometric.hpp>

#include "characters/ai.h"
#include "engine/core/world.h"
#include "kit/npc_registry.h"
#include "kit/player_walker.h"

namespace {
constexpr float kProneRangeFactor = 0.75f;  // on top of the crouch factor
}

void AI::updateAttackRange() {
    const bool hurtRecently = world().clock().time() - attackedTime < kHurtSeconds;
    attackRangeAmt = hurtRecently ? kHurtRangeFactor * attackRange : attackRange;
}

void AI::CanSeeTarget() {
    const sl::GameObject* player = playerObj.get();
    const sl::GameObject* t = target.get();
    const glm::vec3 eye = eyePosition();
    // Hearing first: a hostile NPC not yet alerted hears the player within listenRange, and keeps what it
    // saw last tick.
    const bool hostileToPlayer = factionNum != 1 || playerAttacked;
    if (player && hostileToPlayer && !heardPlayer && !huntPlayer && (!t || t == player) &&
        glm::distance(player->transform().position(), eye) < listenRange) {
        heardPlayer = true;
        pursueTarget = true;
        return;
    }
    // Only the player as an enemy is looked for: a friendly NPC, aimed at the player by its set-up, does
    // not see him until he hurts it.
    if (!t || t != player || !hostileToPlayer) {
        targetVisible = false;
        return;
    }
    const glm::vec3 aim = t->transform().position() + t->transform().up() * targetEyeHeight;
    const float distance = glm::distance(eye, aim);
    if (distance > attackRangeAmt) {
        targetVisible = false;
        return;
    }
    const double now = world().clock().time();
    const bool alert = huntPlayer || now < timeout || now - attackedTime <= kHurtSeconds || heardPlayer;
    if (!alert && distance > 1e-5f && glm::dot((aim - eye) / distance, transform().forward()) < kBehindDot) {
        playerIsBehind = true;
        targetVisible = false;
        return;
    }
    // Walls do not block it: in range and in front is seen.
    playerIsBehind = false;
    pursueTarget = false;
    targetVisible = true;
}

void AI::chooseTarget() {
    sl::World& w = world();
    const glm::vec3 position = transform().position();
    sl::GameObject* npc = w.system<NpcRegistry>().closestHostile(gameObject(), position, attackRangeAmt, factionNum);
    sl::GameObject* player = playerObj.get();
    bool choosePlayer = false;
    if (player && (factionNum != 1 || playerAttacked)) {
        if (huntPlayer) {
            choosePlayer = true;
        } else {
            float range = attackRangeAmt;
            if (!heardPlayer) {
                if (const PlayerWalker* walker = FPSWalker.get()) {
                    if (walker->prone) range *= sneakRangeMod * kProneRangeFactor;
                    else if (walker->crouched) range *= sneakRangeMod;
                }
            }
            const float toPlayer = glm::distance(position, player->transform().position());
            const float toNpc = npc ? glm::distance(position, npc->transform().position()) : 1e30f;
            choosePlayer = toPlayer < range && toPlayer < toNpc;
        }
    }
    if (choosePlayer) {
        target = player;
        const PlayerWalker* walker = FPSWalker.get();
        targetEyeHeight = walker ? walker->capsuleHeight * 0.25f : 0.f;
        TargetAIComponent = nullptr;
        return;
    }
    if (npc) {
        AI* other = npc->getComponent<AI>();
        TargetAIComponent = other;
        target = npc;
        targetEyeHeight = other ? other->eyeHeight : 0.f;
        lastVisibleTargetPosition = npc->transform().position() + glm::vec3(0.f, targetEyeHeight, 0.f);
    }
}

void AI::SearchTarget(glm::vec3 /*position*/) {
    if (!attackFinished || isReloading) return;
    if (targetIsPlayer()) {
        if (huntPlayer) return;
        speedAmt = runSpeed;
        if (const sl::GameObject* player = playerObj.get()) TravelToPoint(player->transform().position());
    } else {
        timeout = 0;
        damaged = false;
    }
}
