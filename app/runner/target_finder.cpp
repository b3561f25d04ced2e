#include "app/runner/target_finder.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "characters/character_behaviour.h"
#include "characters/character_damage.h"
#include "engine/core/component_type.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/burst_tire.h"
#include "gameplay/drone.h"
#include "gameplay/explosive_object.h"
#include "gameplay/hostage_mechanism.h"
#include "gameplay/simple_vehicle.h"
#include "kit/scene_layers.h"

namespace sl::app {

namespace {

const char* typeName(CharacterTypeEnum t) {
    switch (t) {
        case CharacterTypeEnum::CIVILIANFEMALE: return "CIVILIANFEMALE";
        case CharacterTypeEnum::CIVILIANMALE: return "CIVILIANMALE";
        case CharacterTypeEnum::ENEMY: return "ENEMY";
        case CharacterTypeEnum::POLICE: return "POLICE";
    }
    return "";
}

bool isLive(const GameObject& o) {
    if (!o.activeInHierarchy() || o.isDestroyed()) return false;
    if (auto* c = o.getComponent<CommonCharacterBehaviour>()) return !c->isDead;
    if (auto* d = o.getComponent<CharacterDamage>()) return !d->isDead();  // an armed guard
    // A burst car's tyres (their colliders off), a shot drone and a blown-up explosive are done with.
    if (o.getComponent<BurstTire>())
        if (auto* collider = o.getComponent<Collider>()) return collider->enabled();
    if (auto* drone = o.getComponent<Drone>()) {
        const ExplosiveObject* charge = drone->explosive();
        return !drone->isHit() && !(charge && charge->detonated);
    }
    if (auto* explosive = o.getComponent<ExplosiveObject>()) return !explosive->detonated;
    return true;
}

bool roleMatches(const std::string& role, const std::string& wanted) {
    if (wanted.empty()) return true;
    if (wanted == "CIVILIAN") return role == "CIVILIANFEMALE" || role == "CIVILIANMALE";
    return role == wanted;
}

// The centre of the first collider in the subtree whose object has that tag.
bool taggedColliderCentre(GameObject& root, const char* tag, glm::vec3& out) {
    std::vector<Collider*> colliders;
    root.getComponentsInChildren<Collider>(colliders);
    for (Collider* c : colliders)
        if (c->gameObject().compareTag(tag)) {
            out = c->bounds().center;
            return true;
        }
    return false;
}

glm::vec3 partPoint(GameObject& o, const std::string& part) {
    glm::vec3 p;
    if (part == "Head" && taggedColliderCentre(o, "Head", p)) return p;
    if (taggedColliderCentre(o, "Flesh", p)) return p;
    if (auto* c = o.getComponentInChildren<Collider>()) return c->bounds().center;
    return o.transform().position();
}

std::optional<AimPoint> sceneryPoint(World& world, const glm::vec3& eye) {
    std::vector<GameObject*> cast;
    castOf(world, cast);
    // Look around the player's view in a fixed order (straight ahead first) for static scenery that is well
    // clear of everything a shot could count against.
    for (int ring = 0; ring <= 8; ++ring)
        for (int yawStep = -ring; yawStep <= ring; ++yawStep)
            for (int pitchStep : {0, 1, -1, 2}) {
                if (std::abs(yawStep) != ring && ring > 0 && pitchStep == 0) continue;
                const float yaw = glm::radians(5.f * static_cast<float>(yawStep));
                const float pitch = glm::radians(3.f * static_cast<float>(pitchStep));
                glm::vec3 dir(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
                RaycastHit hit;
                if (!Physics::raycast(eye, dir, hit, 400.f, kAllLayers, TriggerQuery::Ignore)) continue;
                GameObject* go = hit.gameObject();
                if (!go || go->layer() != layers::kScenery || hit.rigidbody) continue;
                bool clear = true;
                for (GameObject* c : cast)
                    if (glm::length(c->transform().position() - hit.point) < 5.f) clear = false;
                if (clear) return AimPoint{ObjectRef(), hit.point, "scenery"};
            }
    return std::nullopt;
}

// The character a hostage level's mechanism names as its hostage.
bool isHostage(const GameObject& o) {
    const GameObject* level = o.transform().parent() ? &o.transform().parent()->gameObject() : nullptr;
    for (; level; level = level->transform().parent() ? &level->transform().parent()->gameObject() : nullptr)
        if (auto* mechanism = level->getComponent<HostageMechanism>()) {
            const CharacterBehaviour* hostage = mechanism->hostageCharacterBehaviour.get();
            return hostage && &hostage->gameObject() == &o;
        }
    return false;
}

}  // namespace

std::string roleOf(const GameObject& o) {
    if (auto* c = o.getComponent<CharacterBehaviour>()) {
        if (isHostage(o)) return "HOSTAGE";
        return c->isLaserEnemy ? "SNIPER" : typeName(c->type);  // an enemy with a laser sight
    }
    if (o.getComponent<BurstTire>()) return "TYRE";
    if (o.getComponent<Drone>()) return "DRONE";
    if (o.getComponent<ExplosiveObject>()) return "EXPLOSIVE";
    if (o.getComponent<CharacterDamage>()) return "GUARD";
    if (o.getComponent<SimpleVehicle>()) return "VEHICLE";
    return "";
}

bool isHeadshotOnly(const GameObject& o) {
    auto* c = o.getComponent<CharacterBehaviour>();
    return c && c->HeadshotKill;
}

namespace {
// Every object that has a role-bearing component, live or not, in hierarchy order (roots in order, each
// object before its children), with the components its role and liveness are read from. Kept until the
// world's structure changes (adding or removing an object or a component changes it), so a frame walks
// neither the whole level nor each member's components.
struct CastMember {
    ObjectRef object;
    Ref<CommonCharacterBehaviour> common;
    Ref<CharacterBehaviour> character;
    Ref<CharacterDamage> damage;
    Ref<BurstTire> tyre;
    Ref<Collider> collider;
    Ref<Drone> drone;
    Ref<ExplosiveObject> explosive;
    Ref<SimpleVehicle> vehicle;
};

struct CastCache {
    uint64_t structure = 0;
    std::vector<CastMember> members;
};

CastMember memberFor(GameObject& o) {
    CastMember m;
    m.object = &o;
    m.common = o.getComponent<CommonCharacterBehaviour>();
    m.character = o.getComponent<CharacterBehaviour>();
    m.damage = o.getComponent<CharacterDamage>();
    m.tyre = o.getComponent<BurstTire>();
    m.collider = o.getComponent<Collider>();
    m.drone = o.getComponent<Drone>();
    m.explosive = o.getComponent<ExplosiveObject>();
    m.vehicle = o.getComponent<SimpleVehicle>();
    return m;
}

// Whether the object may have a role: one of its components is of a role-bearing type (or of a class
// without a type of its own, which only roleOf's own look-up can judge). One walk over the components and
// their type chains, where roleOf looks for each type in turn: most of a level's objects have no role.
bool mayHaveRole(const GameObject& o) {
    static const ComponentType* const roleTypes[] = {
        &CharacterBehaviour::staticType(), &BurstTire::staticType(),       &Drone::staticType(),
        &ExplosiveObject::staticType(),    &CharacterDamage::staticType(), &SimpleVehicle::staticType()};
    for (const auto& c : o.components()) {
        const ComponentType* type = &c->componentType();
        if (type == &Component::staticType()) return true;
        for (const ComponentType* t = type; t; t = t->base())
            for (const ComponentType* wanted : roleTypes)
                if (t == wanted) return true;
    }
    return false;
}

const std::vector<CastMember>& castCandidates(World& world) {
    static CastCache cache;
    if (cache.structure == world.structureVersion()) return cache.members;
    cache.structure = world.structureVersion();
    cache.members.clear();
    for (GameObject* root : world.roots()) {
        std::vector<GameObject*> stack{root};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (mayHaveRole(*o) && !roleOf(*o).empty()) cache.members.push_back(memberFor(*o));
            for (auto it = o->transform().children().rbegin(); it != o->transform().children().rend(); ++it)
                stack.push_back(&(*it)->gameObject());
        }
    }
    return cache.members;
}

// The component getComponent<T> gives now: the one found, unless it has been destroyed since (a destroyed
// component is passed over at once, before its removal changes the structure); then a fresh look.
template <class T>
T* current(const Ref<T>& found, const GameObject& o) {
    if (T* c = found.get()) return c;
    return found.slot().valid() ? o.getComponent<T>() : nullptr;
}

// isLive and roleOf, from the member's components.
bool isLive(const CastMember& m, const GameObject& o) {
    if (o.isDestroyed()) return false;
    if (auto* c = current(m.common, o)) return !c->isDead;
    if (auto* d = current(m.damage, o)) return !d->isDead();
    if (current(m.tyre, o))
        if (auto* collider = current(m.collider, o)) return collider->enabled();
    if (auto* drone = current(m.drone, o)) {
        const ExplosiveObject* charge = drone->explosive();
        return !drone->isHit() && !(charge && charge->detonated);
    }
    if (auto* explosive = current(m.explosive, o)) return !explosive->detonated;
    return true;
}

const char* roleOf(const CastMember& m, const GameObject& o) {
    if (auto* c = current(m.character, o)) {
        if (isHostage(o)) return "HOSTAGE";
        return c->isLaserEnemy ? "SNIPER" : typeName(c->type);
    }
    if (current(m.tyre, o)) return "TYRE";
    if (current(m.drone, o)) return "DRONE";
    if (current(m.explosive, o)) return "EXPLOSIVE";
    if (current(m.damage, o)) return "GUARD";
    if (current(m.vehicle, o)) return "VEHICLE";
    return "";
}
}  // namespace

void castOf(World& world, std::vector<GameObject*>& out) {
    // An object is active in the hierarchy only when every parent is, as the walk from the roots needs.
    for (const CastMember& member : castCandidates(world))
        if (GameObject* o = member.object.get(); o && o->activeInHierarchy() && isLive(member, *o)) out.push_back(o);
}

void castWithRoles(World& world, std::vector<CastEntry>& out) {
    for (const CastMember& member : castCandidates(world))
        if (GameObject* o = member.object.get(); o && o->activeInHierarchy() && isLive(member, *o))
            out.push_back(CastEntry{o, roleOf(member, *o), current(member.character, *o), current(member.explosive, *o)});
}

void laterCastOf(World& world, std::vector<GameObject*>& out) {
    for (const CastMember& member : castCandidates(world)) {
        GameObject* o = member.object.get();
        if (!o || o->isDestroyed() || o->activeInHierarchy()) continue;
        // Some ancestor is in play: the level holding this one is being played.
        bool underActiveLevel = false;
        for (const Transform* t = o->transform().parent(); t && !underActiveLevel; t = t->parent())
            underActiveLevel = t->gameObject().activeInHierarchy() && t->parent();
        if (underActiveLevel) out.push_back(o);
    }
}

glm::vec3 aimPointOn(GameObject& object, const std::string& part) { return partPoint(object, part); }

std::optional<AimPoint> findTarget(World& world, const TargetSelector& s, const glm::vec3& eye) {
    if (s.role == "SCENERY") return sceneryPoint(world, eye);
    std::vector<GameObject*> candidates;
    if (!s.name.empty()) {
        if (GameObject* named = world.find(s.name); named && isLive(*named)) candidates.push_back(named);
    } else {
        castOf(world, candidates);
    }
    std::vector<GameObject*> matches;
    for (GameObject* o : candidates) {
        if (!roleMatches(roleOf(*o), s.role)) continue;
        if (s.headshotOnly && isHeadshotOnly(*o) != *s.headshotOnly) continue;
        matches.push_back(o);
    }
    std::stable_sort(matches.begin(), matches.end(), [&](GameObject* a, GameObject* b) {
        return glm::length(a->transform().position() - eye) < glm::length(b->transform().position() - eye);
    });
    if (s.index >= static_cast<int>(matches.size())) return std::nullopt;
    GameObject* chosen = matches[static_cast<size_t>(s.index)];
    return AimPoint{ObjectRef(chosen), partPoint(*chosen, s.part), chosen->name() + " (" + s.part + ")"};
}

}  // namespace sl::app
