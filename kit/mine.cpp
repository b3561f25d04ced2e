/*
 * Turns the first hit on a mine into a single blast. ApplyDamage latches exploded and runs
 * detonate, which gathers the colliders in reach once, then pushes bodies and calls ApplyDamage on
 * the player, other mines and breakables. A chain of mines therefore runs as nested calls inside
 * the first hit, and each mine's latch ends the recursion.
 */
#include "kit/mine.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <vector>

#include "engine/audio/audio_clips.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render_model/particle_system.h"
#include "kit/breakable_object.h"
#include "kit/fps_player.h"
#include "kit/play_clip_at_point.h"

SL_DEFINE_COMPONENT(Mine, sl::Component) {
    t.field("explosionRadius", &Mine::explosionRadius);
    t.field("explosionForce", &Mine::explosionForce);
    t.field("explosionDamage", &Mine::explosionDamage);
    t.field("explosionParticles", &Mine::explosionParticles);
    t.field("explosionSound", &Mine::explosionSound);
    t.field("exploded", &Mine::exploded);
    t.method("ApplyDamage", &Mine::ApplyDamage);
}

// The amount is ignored, so even a hit of 0 sets the mine off.
void Mine::ApplyDamage(float /*damage*/) {
    if (exploded) return;
    exploded = true;  // first: the blast may reach this mine again through a neighbour
    detonate();
}

void Mine::detonate() {
    sl::World& w = world();
    const glm::vec3 centre = transform().position();

    std::vector<sl::Collider*> inReach;
    sl::Physics::overlapSphere(centre, explosionRadius, inReach, sl::kAllLayers, sl::TriggerQuery::Ignore);
    // Keep handles: a chained blast may switch colliders off while we go.
    std::vector<sl::Ref<sl::Collider>> reached(inReach.begin(), inReach.end());
    // One body or player may have several colliders in reach; these lists make sure each is pushed
    // or hurt once per blast.
    std::vector<sl::Rigidbody*> pushed;
    std::vector<sl::Component*> hurt;
    for (const sl::Ref<sl::Collider>& handle : reached) {
        sl::Collider* c = handle.get();
        if (!c || &c->gameObject() == &gameObject()) continue;
        if (sl::Rigidbody* body = c->attachedRigidbody();
            body && std::find(pushed.begin(), pushed.end(), body) == pushed.end()) {
            pushed.push_back(body);
            body->addExplosionForce(explosionForce, centre, explosionRadius, 1.f, sl::ForceMode::Impulse);
        }
        const float distance = glm::length(c->closestPoint(centre) - centre);
        // Linear falloff: with a radius of 5, a point 2 m away gives 1 - 2/5 = 0.6, so 200 damage
        // becomes 120. A radius of zero skips the division and counts as full strength.
        const float falloff = explosionRadius > 0.f ? std::clamp(1.f - distance / explosionRadius, 0.f, 1.f) : 1.f;
        sl::GameObject& object = c->gameObject();
        if (FPSPlayer* player = object.getComponentInParent<FPSPlayer>();
            player && std::find(hurt.begin(), hurt.end(), player) == hurt.end()) {
            hurt.push_back(player);
            player->ApplyDamage(explosionDamage * falloff, &transform(), false);
        }
        // Mines and breakables get the full damage without falloff, and are looked for on the
        // collider's own object, not in its parents.
        if (Mine* other = object.getComponent<Mine>()) other->ApplyDamage(explosionDamage);
        if (BreakableObject* breakable = object.getComponent<BreakableObject>()) breakable->ApplyDamage(explosionDamage);
    }

    if (sl::ParticleSystem* particles = explosionParticles.get()) {
        // The burst outlives the mine: it leaves the mine before the mine goes.
        sl::GameObject& holder = particles->gameObject();
        if (holder.transform().isChildOf(transform())) holder.transform().setParent(nullptr);
        holder.transform().setPosition(centre);
        particles->Play();
        // A particle born at the very end of the emission still lives startLifetime, so the holder
        // stays for the sum of both.
        w.destroy(holder, particles->duration + particles->startLifetime);
    }
    playClipAtPoint(w, explosionSound, centre);
    w.destroy(gameObject());
}
