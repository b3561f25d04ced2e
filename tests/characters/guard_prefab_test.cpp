// The armed guard prefab as the levels use it: brain, agent, hit points for two hits of the first rifle,
// the gun with its flash and sounds, the head and chest on layer 13 and the legs on layer 23, each handing
// its hits to the brain; on a floor it is placed on the baked mesh and stands watch.
#include <gtest/gtest.h>

#include "characters/ai.h"
#include "characters/character_damage.h"
#include "characters/characters_types.h"
#include "characters/location_damage_modified.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/motion/motion_types.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_components.h"
#include "engine/render_model/render_components.h"
#include "kit/kit_types.h"
#include "kit/npc_attack.h"

namespace sl::test {
namespace {

TEST(GuardPrefab, ItIsWiredForTheCombatAiAndTakesTwoHitsOfTheFirstRifle) {
    registerRenderComponents();
    registerPhysicsComponents();
    registerMotionTypes();
    registerKitTypes();
    registerCharactersTypes();
    World world;
    ASSERT_TRUE(world.buildFromDocumentText(R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [30, 1, 30]}]},
        {"prefab": "prefabs/characters/guard.json", "name": "Guard", "position": [2, 0, 3]}]})", "guard"));
    GameObject* guard = world.find("/Guard");
    ASSERT_NE(guard, nullptr);
    AI* brain = guard->getComponent<AI>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(guard->layer(), 13);  // its death counts
    EXPECT_EQ(brain->factionNum, 2);
    const CharacterDamage* damage = guard->getComponent<CharacterDamage>();
    ASSERT_NE(damage, nullptr);
    EXPECT_GT(damage->hitPoints, 100.f);
    EXPECT_LE(damage->hitPoints, 200.f);
    const NPCAttack* gun = guard->getComponent<NPCAttack>();
    ASSERT_NE(gun, nullptr);
    EXPECT_TRUE(gun->muzzleFlash);
    EXPECT_TRUE(gun->fireSnd);
    EXPECT_TRUE(gun->reloadSnd);
    ASSERT_FALSE(brain->footSteps.empty());
    EXPECT_TRUE(brain->footSteps[0]);
    struct Part {
        const char* name;
        const char* tag;
        int layer;
        bool head;
    };
    for (const Part p : {Part{"Head", "Head", 13, true}, Part{"Chest", "Flesh", 13, false}, Part{"Legs", "Flesh", 23, false}}) {
        const Transform* t = guard->transform().find(p.name);
        ASSERT_NE(t, nullptr) << p.name;
        const GameObject& o = t->gameObject();
        EXPECT_TRUE(o.compareTag(p.tag)) << p.name;
        EXPECT_EQ(o.layer(), p.layer) << p.name;
        EXPECT_NE(o.getComponent<Collider>(), nullptr) << p.name;
        const auto* part = o.getComponent<LocationDamageModified>();
        ASSERT_NE(part, nullptr) << p.name;
        EXPECT_EQ(part->AIComponent.get(), brain) << p.name;
        EXPECT_EQ(part->isHeadShot, p.head) << p.name;
    }
    // On the floor's mesh it stands watch at its post; sent off, its steps are heard.
    world.run(1.0);
    brain->GoToPosition({-8, 0, -8}, false);  // a new post, walked to
    world.run(3.0);
    EXPECT_GE(world.system<AudioSystem>().playCount("footstep"), 3);
    EXPECT_TRUE(guard->getComponent<NavMeshAgent>()->isOnNavMesh());
    EXPECT_GT(world.routines().liveCount(), 0u);
}

}  // namespace
}  // namespace sl::test
