// The character prefabs as the levels use them: a distinct head above the body, every animation clip the
// characters play, their roles and the die event's wiring.
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "characters/character_behaviour.h"
#include "characters/characters_types.h"
#include "characters/mission_character_damage.h"
#include "characters/start_firing.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "engine/motion/motion_types.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/sphere_collider.h"
#include "engine/model/model_renderer.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/render_components.h"
#include "engine/render_model/render_frame.h"
#include "engine/render_model/render_frame_builder.h"
#include "gameplay/breifcase_exchange.h"
#include "gameplay/gameplay_types.h"
#include "engine/render_model/line_renderer.h"
#include "weapon/laser_scope_csharp.h"
#include "weapon/weapon_types.h"

namespace sl::test {
namespace {

using Anim = CharacterAnimEnum;

// One row of expectations: the prefab's file name without folder or extension, the role its
// CharacterBehaviour must have, and whether it must carry a BreifcaseExchange.
struct PrefabCase {
    const char* file;
    CharacterTypeEnum role;
    bool exchanges;
};

// Walked in full by the next two tests, so a prefab added here must meet the head, colour, clip
// and role rules alike. The sniper is not in the table and has a test of its own.
const PrefabCase kPrefabs[] = {
    {"civilian_man", CharacterTypeEnum::CIVILIANMALE, false},
    {"civilian_woman", CharacterTypeEnum::CIVILIANFEMALE, false},
    {"police_officer", CharacterTypeEnum::POLICE, false},
    {"marked_target", CharacterTypeEnum::ENEMY, false},
    {"prisoner", CharacterTypeEnum::ENEMY, false},
    {"courier", CharacterTypeEnum::ENEMY, true},
    {"buyer", CharacterTypeEnum::ENEMY, true},
    {"hostage", CharacterTypeEnum::CIVILIANFEMALE, false},
    {"hostage_taker", CharacterTypeEnum::ENEMY, false},
};

// Holds one world with one prefab in it. The tests that loop over prefabs call SetUp() again for
// each, which replaces the world, so pointers from the round before are dead from then on.
class CharacterPrefabs : public ::testing::Test {
protected:
    // Runs many times in one process, so the register functions must bear being repeated. They
    // come before the world is filled, since the prefabs' components have to be known when a
    // document is built.
    void SetUp() override {
        registerRenderComponents();
        registerPhysicsComponents();
        registerMotionTypes();
        registerCharactersTypes();
        registerGameplayTypes();
        registerWeaponTypes();
        world = std::make_unique<World>();
    }
    // One instance of the prefab beside an object standing in for the gameplay manager.
    GameObject* load(const std::string& file) {
        // The name is spliced between two raw strings: "prisoner" gives
        // prefabs/characters/prisoner.json. The instance is renamed to Subject, so one lookup path
        // serves for all prefabs.
        const std::string doc = R"({"objects": [{"name": "GamePlayManager"},
            {"prefab": "prefabs/characters/)" + file + R"(.json", "name": "Subject"}]})";
        // A document that fails to build gives null, so callers must assert on the result before
        // using it.
        if (!world->buildFromDocumentText(doc, file)) return nullptr;
        return world->find("/Subject");
    }
    std::unique_ptr<World> world;
};

TEST_F(CharacterPrefabs, EachHasAHeadAboveABodyThatDoesNotReachIt) {
    std::set<std::string> civilianColours;
    int civilians = 0;
    for (const PrefabCase& p : kPrefabs) {
        // Starts each prefab in an empty world, so that /Subject can only be the one just loaded.
        SetUp();
        GameObject* c = load(p.file);
        ASSERT_NE(c, nullptr) << p.file;
        Transform* head = c->transform().find("Body/Head");
        Transform* flesh = c->transform().find("Body/Flesh");
        ASSERT_TRUE(head && flesh) << p.file;
        EXPECT_EQ(head->gameObject().tag(), "Head");
        EXPECT_EQ(flesh->gameObject().tag(), "Flesh");
        EXPECT_EQ(head->gameObject().layer(), 15);
        EXPECT_EQ(flesh->gameObject().layer(), 15);
        auto* sphere = head->gameObject().getComponent<SphereCollider>();
        auto* capsule = flesh->gameObject().getComponent<CapsuleCollider>();
        ASSERT_TRUE(sphere && capsule) << p.file;
        EXPECT_FLOAT_EQ(sphere->radius, 0.12f);
        // Half the height is measured from the capsule's centre, so a capsule of height 1.2
        // centred at y = 0.9 would end at 1.5. This holds for an upright capsule without scaling.
        const float bodyTop = flesh->position().y + capsule->center.y + capsule->height / 2;
        EXPECT_LT(bodyTop, head->position().y) << p.file;
        // The person is a model; the colour of its clothes is its "Shirt" material.
        auto* model = c->transform().find("Body/Model");
        ASSERT_TRUE(model && model->gameObject().getComponent<ModelRenderer>()) << p.file;
        const ModelAsset* asset = model->gameObject().getComponent<ModelRenderer>()->asset();
        ASSERT_TRUE(asset) << p.file;
        // No real colour has a negative part, so a red still at -1 after the loop means that the
        // model has no Shirt material.
        glm::vec4 colour(-1.0f);
        for (const ModelMaterial& material : asset->materials)
            if (material.name == "Shirt") colour = material.baseColor;
        ASSERT_GE(colour.r, 0.0f) << p.file << ": no clothes";
        if (p.role == CharacterTypeEnum::ENEMY) {
            // Red must lead both other channels by more than 0.3: 0.7 against 0.35 passes, 0.7
            // against 0.45 does not.
            EXPECT_GT(colour.r, colour.g + 0.3f) << p.file << ": targets are red";
            EXPECT_GT(colour.r, colour.b + 0.3f) << p.file;
        } else if (p.role == CharacterTypeEnum::POLICE) {
            EXPECT_GT(colour.b, colour.r) << "police in dark blue";
            // Blue in the lead is not enough, as a pale blue would pass too; the low sum of the
            // channels makes it dark.
            EXPECT_LT(colour.r + colour.g + colour.b, 0.8f);
        } else {
            // The three channels become one text key. Two civilians in the same colour give the
            // same key and the set keeps only one of them.
            civilianColours.insert(std::to_string(colour.r) + std::to_string(colour.g) + std::to_string(colour.b));
            ++civilians;
        }
    }
    // The table has three civilians, counting the hostage, so three different keys are needed; one
    // shared colour would leave two.
    EXPECT_EQ(civilianColours.size(), static_cast<size_t>(civilians)) << "civilians in varied colours";
}

TEST_F(CharacterPrefabs, EachPlaysEveryCharacterClipAndHasItsRole) {
    for (const PrefabCase& p : kPrefabs) {
        SetUp();
        GameObject* c = load(p.file);
        ASSERT_NE(c, nullptr) << p.file;
        auto* anim = c->getComponent<Animation>();
        ASSERT_NE(anim, nullptr);
        // Starts at 1 because entry 0 is not a clip that a prefab has to provide.
        for (size_t i = 1; i < kCharacterAnimNames.size(); ++i)
            EXPECT_TRUE(anim->exists(kCharacterAnimNames[i])) << p.file << " " << kCharacterAnimNames[i];
        auto* b = c->getComponent<CharacterBehaviour>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->type, p.role) << p.file;
        // Both death lists need at least one entry, so that a head shot and a body shot each have
        // a clip to choose.
        EXPECT_FALSE(b->_deathAnimStateHeadshoot.empty());
        EXPECT_FALSE(b->_deathAnimStatebodyshoot.empty());
        EXPECT_NE(b->pathMover(), nullptr);
        // Compares both ways: the courier and the buyer must have the component and the others
        // must not.
        EXPECT_EQ(c->getComponent<BreifcaseExchange>() != nullptr, p.exchanges) << p.file;
    }
}

TEST_F(CharacterPrefabs, AKillingHitReachesTheCharacterThroughTheDieEvent) {
    GameObject* c = load("marked_target");
    ASSERT_NE(c, nullptr);
    auto* b = c->getComponent<CharacterBehaviour>();
    b->startCharacterBehaviour();
    world->run(0.5);
    // The hit goes in at the damage component and the check is on the behaviour, so it passes only
    // if the die event is wired between them in the prefab.
    c->getComponent<MissionCharacterDamage>()->ApplyDamage(100, {0, 0, 1}, {0, 0, -50}, nullptr, true, false);
    // No time has passed since the hit, so the event must have reached the character within the
    // call.
    EXPECT_TRUE(b->isDead);
    world->run(2);
    // The death clip has laid the body down.
    const Transform* body = c->transform().find("Body");
    // The y part of the body's up axis is the cosine of its tilt: 1 when upright, 0 when flat.
    // Under 0.3 means tipped by more than about 72 degrees.
    EXPECT_LT((body->rotation() * glm::vec3(0, 1, 0)).y, 0.3f);
}

TEST_F(CharacterPrefabs, TheSnipersShootingPoseSwitchesOnHisLaserAndHisDeathRemovesIt) {
    // Must exist before the sniper starts, because the laser's PlayerHitSpawnPoints are expected
    // to end up as a child of this camera.
    GameObject* camera = &world->createObject("MainCamera");
    camera->setTag("MainCamera");
    GameObject* c = load("enemy_sniper");
    ASSERT_NE(c, nullptr);
    auto* b = c->getComponent<CharacterBehaviour>();
    ASSERT_TRUE(b->isLaserEnemy);
    StartFiring* sight = b->startFiringLaser.get();
    ASSERT_NE(sight, nullptr);
    // The sight names the laser by its place: the laser sight must be what it reaches.
    ASSERT_NE(dynamic_cast<LaserScopeCSharp*>(sight->laserHandler.get()), nullptr);
    auto* laser = static_cast<LaserScopeCSharp*>(sight->laserHandler.get());
    GameObject& laserObject = laser->gameObject();
    // The beam has to be off before the start, or the check after it would prove nothing about the
    // shooting pose.
    EXPECT_FALSE(laserObject.getComponent<LineRenderer>()->enabled());
    b->startCharacterBehaviour();  // his start clip is the shooting pose
    world->run(0.1);
    EXPECT_TRUE(laser->sweeping());
    EXPECT_TRUE(laserObject.getComponent<LineRenderer>()->enabled());
    EXPECT_EQ(laser->PlayerHitSpawnPoints->transform().parent(), &camera->transform());
    c->getComponent<MissionCharacterDamage>()->ApplyDamage(100, {0, 0, 1}, {0, 0, -50}, nullptr, true, false);
    world->run(0.1);
    // The handler is a reference that empties when the laser is destroyed. From here on laser and
    // laserObject point at something gone and must not be used.
    EXPECT_FALSE(sight->laserHandler);
}

// Where the drawn head is: the middle of the box around the vertices bound to the model's "Head" joint at
// rest (hair and hats included), carried by that joint's matrix in a frame built now.
glm::vec3 drawnHead(World& world, const ModelRenderer& model) {
    RenderFrame frame;
    // Joint matrices exist only in a built frame, so one is built here to get the pose of this
    // very moment.
    RenderFrameBuilder().build(world, frame, {1280, 720});
    const ModelAsset* asset = model.asset();
    const int headNode = asset->findNode("Head");
    int headJoint = -1;
    // Turns the node's index into its place in the skin's joint list, since the vertices and the
    // matrices count by that place. If Head is node 7 and joints[3] is 7, headJoint becomes 3.
    for (size_t j = 0; j < asset->skins[0].joints.size(); ++j)
        if (asset->skins[0].joints[j] == headNode) headJoint = static_cast<int>(j);
    for (const ModelDraw& d : frame.models) {
        // Draws without joints are not the person. The first skinned one is taken, which relies on
        // the world holding a single character.
        if (d.jointCount == 0) continue;
        // Starts inside out, so that the first head vertex sets both corners of the box.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (size_t v = 0; v < d.mesh->positions.size(); ++v)
            if (static_cast<int>(d.mesh->joints[v].x) == headJoint) {
                lo = glm::min(lo, d.mesh->positions[v]);
                hi = glm::max(hi, d.mesh->positions[v]);
            }
        // The matrices of all models share one array and firstJoint is where this model's begin:
        // with firstJoint 20 and headJoint 3, entry 23 is used. The w of 1 lets the matrix move
        // the point as well as turn it.
        return glm::vec3(frame.jointMatrices[d.firstJoint + headJoint] * glm::vec4((lo + hi) * 0.5f, 1.0f));
    }
    // With no skinned model drawn, a point this far off makes the caller's distance check fail
    // instead of passing by accident.
    return glm::vec3(1e9f);
}

TEST_F(CharacterPrefabs, TheHeadColliderStaysOnTheDrawnHeadWhateverThePersonDoes) {
    const char* clips[] = {"unarmed_idle_01", "walking_inPlace", "bag_exchange", "texting_while_standing",
                           "hostage_idle", "Driving", "Alert_02", "left_death", "front_death", "DeathSlow"};
    for (const char* file : {"marked_target", "civilian_woman", "police_officer", "hostage_taker"}) {
        for (const char* clip : clips) {
            // A new world for each of the 40 pairs of person and clip, so no pose is left over
            // from the clip before.
            SetUp();
            GameObject* c = load(file);
            ASSERT_NE(c, nullptr) << file;
            // Played straight on the Animation, without startCharacterBehaviour(), so the test
            // picks the clip and not the character's own start state.
            c->getComponent<Animation>()->play(clip);
            world->run(0.9);  // part way: deaths are still falling
            auto* model = c->transform().find("Body/Model")->gameObject().getComponent<ModelRenderer>();
            ASSERT_TRUE(model && model->asset()) << file;
            // The collider's position comes from the transforms and the drawn head from the
            // skinned mesh. The two are worked out separately, so a head collider that does not
            // follow its bone shows up as distance.
            const glm::vec3 collider = c->transform().find("Body/Head")->position();
            const glm::vec3 drawn = drawnHead(*world, *model);
            // Within half the sphere's 12 cm radius of the middle of the head with its hair or hat: a collider
            // left behind (a fall, a sit, a lean) or on the wrong bone is tens of centimetres off.
            EXPECT_LT(glm::length(collider - drawn), 0.06f) << file << " " << clip << ": collider (" << collider.x
                                                             << ", " << collider.y << ", " << collider.z << ")";
        }
    }
}

}  // namespace
}  // namespace sl::test
