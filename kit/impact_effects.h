// What a shot leaves where it lands: a burst of particles chosen by the struck surface (blood on a
// character's "Flesh" or "Head" collider, a splash on "Water", dust on anything else) and a bullet mark on
// solid surfaces. One component serves the whole rig; the weapon calls it for every ray it resolves.
//
// The emitters are three child objects ("Blood", "Splash", "Dust") with a particle system each: a document
// may give them (to style the particles); any that is missing is made with the defaults below when the
// component is created. An emitter is moved to the hit and bursts there; its particles live in world
// space, so one emitter serves many hits at once.
// Marks are small dark quads laid on the surface, facing out along the hit normal, kept below this
// object (so a struck object's scale never stretches them). At most maxMarks stay: the oldest is reused.
// The marks and the tracers are made when the component is created (maxMarks marks, tracerPoolSize
// tracers in an ObjectPool, inactive until used), so a shot allocates nothing.
// Depends on: engine/core, engine/physics (collider, ray hit), engine/render_model (particles, meshes).
//
// Document fields: "bloodBurst" (12), "splashBurst" (16), "dustBurst" (8), "maxMarks" (40), "markSize"
// (0.06 m), "markColor", "tracerPoolSize" (8).
// The operations keep the shot's names where they can; the impact itself is "ShowImpact" (a method may
// not share its class's name).
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/component.h"

namespace sl {
class Collider;
class ParticleSystem;
struct RaycastHit;
}  // namespace sl
class ObjectPool;

class ImpactEffects : public sl::Component {
    SL_COMPONENT(ImpactEffects, sl::Component)
public:
    enum class Surface { Flesh, Water, Solid };

    int bloodBurst = 12;
    int splashBurst = 16;
    int dustBurst = 8;
    int maxMarks = 40;
    float markSize = 0.06f;
    glm::vec4 markColor{0.08f, 0.07f, 0.06f, 1.f};

    // How many of each were shown since the component was created (the developer overlay, tests).
    int bloodShown = 0;
    int splashesShown = 0;
    int dustShown = 0;
    int marksPlaced = 0;

    // A burst at `hitPoint` for the surface of `hitCollider`'s object, thrown out along `rayNormal`.
    // `NpcAttack` marks a hit by an armed NPC's shot and `meleeAttack` a blow; both show the same burst.
    void ShowImpact(sl::Collider* hitCollider, glm::vec3 hitPoint, bool NpcAttack, bool meleeAttack,
                    glm::vec3 rayNormal);
    // A tracer along a shot: a streak starting `tracerDist` ahead of `position` flies along `direction`
    // (`tracerDistSwim` is the start for a swimmer's shot: the game has none). `isPlayer` marks the
    // player's own shots, drawn a little brighter.
    void BulletTracers(glm::vec3 direction, glm::vec3 position, float tracerDist, float tracerDistSwim, bool isPlayer);
    int tracersShown = 0;
    int tracerPoolSize = 8;  // tracers live a quarter of a second: more than enough for any rate of fire
    glm::vec4 tracerColor{1.f, 0.85f, 0.55f, 0.8f};
    float tracerWidth = 0.02f;

    // A bullet mark where the ray met a surface; blows and characters' flesh get none.
    void BulletMarks(const sl::RaycastHit& hit, bool meleeAttack);

    static Surface surfaceOf(const sl::GameObject& object);
    // The marks placed so far (a ring of at most maxMarks: once full, the oldest is moved next).
    const std::vector<sl::ObjectRef>& marks() const { return marks_; }

protected:
    void onCreated() override;

private:
    sl::ParticleSystem* emitter(Surface surface);
    sl::ParticleSystem* makeEmitter(const char* name, glm::vec4 color, float speed, float gravity, float size);

    sl::GameObject& makeMark();
    void makeTracers();

    std::vector<sl::ObjectRef> marks_;
    std::vector<sl::ObjectRef> markStock_;  // made ahead, not yet placed
    size_t nextMark_ = 0;
    sl::Ref<ObjectPool> tracers_;
};
