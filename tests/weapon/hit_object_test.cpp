// The shot's resolution, through real shots of the rig's Scout (damage 100) at objects 10 m ahead of the
// camera: what each layer's object is told, which sound plays, when the wasted-shot event is raised, when
// bullet time is asked for, and which effects and marks the shot leaves.
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "characters/ai.h"
#include "characters/character_behaviour.h"
#include "characters/character_damage.h"
#include "characters/characters_types.h"
#include "characters/location_damage_modified.h"
#include "characters/mission_character_damage.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/game_types.h"
#include "kit/breakable_object.h"
#include "kit/impact_effects.h"
#include "rig_fixture.h"
#include "kit/shot_targets.h"

namespace rigtest {
namespace {

// Stand-ins for the tyre, drone and explosive components that live above the weapon.
class TestTire : public sl::Component, public TireShotTarget {
public:
    // A plain counter, so a tyre told of the same shot twice shows up as 2.
    int hits = 0;
    void HitTire() override { ++hits; }
};
// Logs the name of each call in order, because the drone tests compare the whole sequence and not
// just whether a call came. `stored` keeps the damage handed over with the first of the two calls;
// the second carries none.
class TestDrone : public sl::Component, public DroneShotTarget {
public:
    std::vector<std::string> calls;
    float stored = 0.f;
    void OnBulletHit(float damage) override {
        calls.push_back("OnBulletHit");
        stored = damage;
    }
    void AfterSlowMotionBulletHit() override { calls.push_back("AfterSlowMotionBulletHit"); }
};
// Sums what it is given, so one Scout shot reads 100 and a shot applied twice would read 200.
class TestExplosive : public sl::Component, public ExplosiveShotTarget {
public:
    float taken = 0.f;
    void ApplyDamage(float damage) override { taken += damage; }
};

// The game's sound manager with a clip per effect that tells them apart, and the rig's impact effects.
constexpr const char* kSceneParts = R"(
  {"name": "Sound", "components": [{"type": "SoundManager", "headShot": "/Sound/HeadShot",
      "bodyShot": "/Sound/BodyShot", "humanHitSounds": ["/Sound/HumanHit"]}],
   "children": [
     {"name": "HeadShot", "components": [{"type": "AudioSource", "clip": "bullet_whoosh", "playOnAwake": false}]},
     {"name": "BodyShot", "components": [{"type": "AudioSource", "clip": "body_hit", "playOnAwake": false}]},
     {"name": "HumanHit", "components": [{"type": "AudioSource", "clip": "explosion", "playOnAwake": false}]}]},
  {"name": "Effects", "components": [{"type": "ImpactEffects"}]})";

// A scripted character 10 m ahead: root (damage, behaviour) with a body and, above the line of fire, a
// head; `layer` for both colliders.
std::string scriptedCharacter(int layer, const std::string& struckTag, bool withBehaviour = true) {
    // The character has a single collider, and `struckTag` decides whether a hit there counts as
    // head or body. It is centred at height 1.6 and is 0.6 deep, so its near face lies at z = 10 -
    // 0.3 = 9.7.
    const std::string l = std::to_string(layer);
    return R"({"name": "Walker", "position": [0, 0, 10], "components": [{"type": "MissionCharacterDamage"})" +
           std::string(withBehaviour ? R"(, {"type": "CharacterBehaviour", "fields": {"type": 2}})" : "") +
           R"(], "children": [
             {"name": "Struck", "tag": ")" + struckTag + R"(", "layer": )" + l + R"(, "position": [0, 1.6, 0],
              "components": [{"type": "BoxCollider", "size": [0.6, 0.6, 0.6]}]}]})";
}

class Shot : public ::testing::Test {
protected:
    // Builds the rig with the scene parts and `objects`, and counts the events.
    void build(const std::string& objects, RigOptions options = {}) {
        // A test may build several scenes in a row, so the records start from zero here and not
        // just when the fixture is constructed.
        missed = 0;
        rays.clear();
        requests.clear();
        registerCharactersTypes();
        registerGameTypes();
        // `objects` is a fragment of a JSON list without its own leading comma. The separator is
        // added only when there is something to follow, so build("") leaves no dangling comma.
        options.extraObjects = std::string(kSceneParts) + (objects.empty() ? "" : ",\n" + objects);
        rig = std::make_unique<RigWorld>(options);
        // Both handlers capture this fixture, which is why their tokens are kept and given back in
        // TearDown().
        missedToken = WeaponBehavior::OnFirstShotMissed.subscribe([this] { ++missed; });
        rayToken = WeaponBehavior::onShotRay.subscribe([this](const ShotRay& r) { rays.push_back(r); });
        rig->settle();
        // Drops whatever was played while the scene settled, so the sound counts belong to the
        // shots alone.
        rig->world().system<sl::AudioSystem>().clearPlayed();
    }
    // Runs after each test, and is also called by hand between two scenes of one test. The
    // handlers go before the rig, so nothing raised while the world is destroyed reaches the
    // records.
    void TearDown() override {
        WeaponBehavior::OnFirstShotMissed.unsubscribe(missedToken);
        WeaponBehavior::onShotRay.unsubscribe(rayToken);
        // Zero means that no handler was installed. It is set back to zero below, so a scene built
        // later starts without a handler and a second TearDown() skips this step.
        if (bulletTimeToken) WeaponBehavior::BulletTimeEffect.unsubscribe(bulletTimeToken);
        bulletTimeToken = 0;
        rig.reset();
    }
    // Answers every bullet-time request with `answer` and records the requests.
    void answerBulletTime(bool answer) {
        // Call this once per scene, after build() and before firing: there is one token slot, and
        // a second call would overwrite the first token and leave that handler subscribed.
        bulletTimeToken = WeaponBehavior::BulletTimeEffect.subscribe(
            [this, answer](ImpactEffects* effects, WeaponBehavior* weapon, const sl::RaycastHit& hit,
                           sl::GameObject* projectile, float damage, glm::vec3 direction, glm::vec3 playerPos,
                           sl::Transform* shooter, bool isPlayer, bool isExplosion) {
                // The pointers are kept for identity checks only. They refer to objects of the
                // current rig, so compare them before TearDown() destroys it.
                requests.push_back({effects, weapon, hit.collider.get(), projectile, damage, direction, playerPos,
                                    shooter, isPlayer, isExplosion});
                // This is the handler's answer to the weapon: true means the slow-motion bullet
                // takes over the damage, false leaves it to the weapon.
                return answer;
            });
    }
    // One press of the fire button, then a frame for the shot's effects.
    void fire() {
        // Releasing the button within the same helper makes the next fire() a new press and not a
        // continued hold.
        rig->setFireButton(true);
        rig->frames(1);
        rig->setFireButton(false);
        rig->frames(1);
    }
    // Looked up on each call, since a rebuilt scene has a new component and a stored reference
    // would dangle.
    ImpactEffects& effects() { return *rig->object("Effects").getComponent<ImpactEffects>(); }
    int played(const char* clip) { return rig->world().system<sl::AudioSystem>().playCount(clip); }
    // Works because kSceneParts gives the head, body and human-hit sources three different clips.
    // A human-hit sound therefore adds to neither headShots() nor bodyShots().
    int headShots() { return played("bullet_whoosh"); }
    int bodyShots() { return played("body_hit"); }
    // Counts rays that struck something, not shots. A shot into the sky gives 0, one through a
    // water surface 2, and one with five projectiles on target 5.
    int resolved() const {
        int n = 0;
        for (const ShotRay& r : rays) n += r.hit ? 1 : 0;
        return n;
    }

    // Filled by position in answerBulletTime(), so the fields must stay in the order of the
    // event's arguments.
    struct Request {
        ImpactEffects* effects;
        WeaponBehavior* weapon;
        sl::Collider* collider;
        sl::GameObject* projectile;
        float damage;
        glm::vec3 direction, playerPos;
        sl::Transform* shooter;
        bool isPlayer, isExplosion;
    };

    std::unique_ptr<RigWorld> rig;
    int missed = 0;
    // Kept in the order in which the weapon reported them; the water test relies on index 0 being
    // the surface.
    std::vector<ShotRay> rays;
    std::vector<Request> requests;
    uint64_t missedToken = 0, rayToken = 0, bulletTimeToken = 0;
};

// ---- scenery, props and the wasted-shot event --------------------------------------------------------------

TEST_F(Shot, AWallIsAWastedShotWithADustBurstAndABulletMark) {
    build("");
    fire();
    EXPECT_EQ(missed, 1);
    EXPECT_EQ(effects().dustShown, 1);
    ASSERT_EQ(effects().marks().size(), 1u);
    // The mark lies on the wall's face (29.5 m ahead), a hair in front of it.
    const glm::vec3 mark = effects().marks()[0]->transform().position();
    EXPECT_NEAR(mark.z, 29.5f - 0.004f, 0.01f);
    // hitTime still holds -16 when no hit has been registered, while a registered hit gives a time
    // of zero or more. The other tests use this pair of checks for the hit marker.
    EXPECT_EQ(rig->player().hitTime, -16);  // nothing was damaged: no hit marker
}

TEST_F(Shot, ATriggerOnTheSceneryLayerIsAMissWithABurstButNoMark) {
    // The zone stands in front of the wall. One miss and no mark show that the shot ends at the
    // trigger: had it gone on, the wall would have taken a bullet mark.
    build(R"({"name": "Zone", "position": [0, 1.6, 10], "components": [{"type": "BoxCollider", "isTrigger": true,
              "size": [2, 2, 0.5]}]})");
    fire();
    EXPECT_EQ(missed, 1);
    EXPECT_EQ(effects().dustShown, 1);
    EXPECT_TRUE(effects().marks().empty());
}

TEST_F(Shot, OtherLayersAreWastedShotsAndARayIntoTheEmptySkyRaisesNothing) {
    build(R"({"name": "Fence", "layer": 7, "position": [0, 1.6, 10], "components": [{"type": "BoxCollider"}]})");
    fire();
    EXPECT_EQ(missed, 1);

    // Ends the first scene by hand, so that its handlers are gone before build() subscribes again
    // for the second.
    TearDown();
    RigOptions open;
    open.withWall = false;
    build("", open);
    fire();
    // Proves that the weapon really fired. Without it the zeros below would also pass if no shot
    // had left the gun.
    EXPECT_EQ(rig->shots, 1);
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(resolved(), 0);
    // None of the three counts can be negative, so a sum of zero means that each is zero.
    EXPECT_EQ(effects().dustShown + effects().bloodShown + effects().splashesShown, 0);
    EXPECT_TRUE(effects().marks().empty());
}

TEST_F(Shot, APropOnTheSceneryLayerIsDamagedAndTheShotStillCountsAsAMiss) {
    build(R"({"name": "Crate", "position": [0, 1.6, 10], "components": [{"type": "BoxCollider"},
              {"type": "BreakableObject", "hitPoints": 150}]})");
    fire();
    // 150 - 100 = 50: the crate survives, which shows that the miss is raised for a damaged prop
    // too and not just for bare scenery.
    EXPECT_FLOAT_EQ(rig->object("Crate").getComponent<BreakableObject>()->hitPoints, 50.f);
    EXPECT_EQ(missed, 1);
    EXPECT_GE(rig->player().hitTime, 0.0);  // a damaging hit shows the hit marker
}

TEST_F(Shot, AnExplosiveOnTheSceneryLayerIsDamagedAndStillAMissButATyreIsNot) {
    build(R"({"name": "Barrel", "position": [0, 1.6, 10], "components": [{"type": "BoxCollider"}]})");
    auto* barrel = rig->object("Barrel").addComponent<TestExplosive>();
    fire();
    EXPECT_FLOAT_EQ(barrel->taken, 100.f);
    EXPECT_EQ(missed, 1);

    TearDown();
    build(R"({"name": "Tyre", "position": [0, 1.6, 10], "components": [{"type": "BoxCollider"}]})");
    auto* tyre = rig->object("Tyre").addComponent<TestTire>();
    tyre->gameObject().addComponent<TestExplosive>();  // a tyre wins over whatever else is there
    fire();
    EXPECT_EQ(tyre->hits, 1);
    // The explosive sits on the same object as the tyre, so an untouched total shows that the tyre
    // branch excludes the explosive one.
    EXPECT_FLOAT_EQ(tyre->gameObject().getComponent<TestExplosive>()->taken, 0.f);
    EXPECT_EQ(missed, 0);
    EXPECT_GE(rig->player().hitTime, 0.0);
}

TEST_F(Shot, ABreakableOnLayerOneBreaksWithoutAMiss) {
    // The hit points equal the Scout's damage, so one shot brings them exactly to zero. This
    // covers the boundary where 100 - 100 has to count as broken.
    build(R"({"name": "Pane", "layer": 1, "position": [0, 1.6, 10], "components": [{"type": "BoxCollider"},
              {"type": "BreakableObject", "hitPoints": 100}, {"type": "MeshRenderer", "primitive": "cube"}]})");
    fire();
    BreakableObject& pane = *rig->object("Pane").getComponent<BreakableObject>();
    EXPECT_TRUE(pane.broken);
    EXPECT_EQ(missed, 0);
    // The broken pane gives up its collider, so it no longer stands in the way of later rays.
    EXPECT_FALSE(rig->object("Pane").getComponent<sl::BoxCollider>()->enabled());
}

TEST_F(Shot, AGravityBodyIsPushedAlongTheShotAndABodyWithoutGravityIsNot) {
    // The pedestal's top is at 0.6 + 0.6 = 1.2 and the can's bottom at 1.6 - 0.4 = 1.2, so the
    // gravity can rests there and is still in the line of fire after the scene has settled.
    // Without the pedestal it would fall out of the way before the shot.
    for (bool gravity : {true, false}) {
        // A can standing on a pedestal, in the line of fire.
        build(std::string(R"({"name": "Pedestal", "position": [0, 0.6, 10], "components": [{"type": "BoxCollider",
                  "size": [1, 1.2, 1]}]},
                 {"name": "Can", "position": [0, 1.6, 10], "components": [{"type": "BoxCollider",
                  "size": [0.8, 0.8, 0.8]}, {"type": "Rigidbody", "useGravity": )") +
              (gravity ? "true" : "false") + "}]}");
        fire();
        rig->frames(2);
        // The shot travels along +z, so the push appears in this component, while gravity acts on
        // y and does not blur the result.
        const float vz = rig->object("Can").getComponent<sl::Rigidbody>()->velocity().z;
        if (gravity) EXPECT_GT(vz, 1.f);
        else EXPECT_NEAR(vz, 0.f, 1e-4f);
        TearDown();
    }
}

// ---- water ----------------------------------------------------------------------------------------------------

TEST_F(Shot, WaterGivesTwoResolutionsAndOnlyTheSurfaceShowsAnEffect) {
    // A water surface 10 m ahead (the ray goes on below it), and on layer 18 something the ray below
    // water must pass through, before the wall.
    build(R"({"name": "Pond", "tag": "Water", "layer": 4, "position": [0, 1.6, 10],
              "components": [{"type": "BoxCollider", "size": [4, 4, 0.2]}]},
             {"name": "Weeds", "layer": 18, "position": [0, 1.6, 20], "components": [{"type": "BoxCollider"}]})");
    // One press gives two hits: the pond at 10 m, then a second cast that passes the weeds at 20 m
    // and ends at the wall.
    fire();
    ASSERT_EQ(resolved(), 2);
    EXPECT_FALSE(rays[0].secondCast);
    EXPECT_EQ(rays[0].object.get(), &rig->object("Pond"));
    EXPECT_TRUE(rays[1].secondCast);
    EXPECT_EQ(rays[1].object.get(), &rig->object("Wall"));
    EXPECT_EQ(missed, 2);  // the surface and what lies below each count
    EXPECT_EQ(effects().splashesShown, 1);
    // The second ray did reach the wall, yet it leaves neither dust nor a mark there. Only the
    // splash at the surface is shown.
    EXPECT_EQ(effects().dustShown, 0);
    EXPECT_TRUE(effects().marks().empty());
}

// ---- scripted characters (layers 15 and 30) -----------------------------------------------------------------

TEST_F(Shot, AHeadShotOnAScriptedCharacterKillsAtOncePlaysTheHeadSoundAndBleedsInFront) {
    // The walker starts with 100 hit points, as the bullet-time test below confirms, so this shot
    // is just enough to kill.
    build(scriptedCharacter(15, "Head"));
    sl::GameObject& walker = rig->object("Walker");
    fire();
    MissionCharacterDamage& damage = *walker.getComponent<MissionCharacterDamage>();
    EXPECT_FLOAT_EQ(damage.hitPoints, 0.f);
    EXPECT_TRUE(damage.hitHeadShot);
    EXPECT_TRUE(walker.getComponent<CharacterBehaviour>()->HeadshotKill);
    EXPECT_EQ(headShots(), 1);
    EXPECT_EQ(bodyShots(), 0);
    // The struck part loses its "Head" tag with the hit. A later shot at the same collider is
    // therefore judged by the "Flesh" tag.
    EXPECT_TRUE(rig->object("Walker/Struck").compareTag("Flesh"));
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(effects().bloodShown, 1);
    EXPECT_TRUE(effects().marks().empty());
    // The blood burst sits 0.2 m in front of the hit, towards the camera.
    const glm::vec3 blood = rig->object("Effects/Blood").transform().position();
    // The shot flies towards +z, so subtracting moves back to the camera: a hit on the near face
    // at z = 9.7 puts the blood at about 9.5.
    EXPECT_NEAR(blood.z, rays[0].hitInfo.point.z - 0.2f, 0.01f);
}

TEST_F(Shot, ABodyShotPlaysTheBodySoundAndDoesTheSameDamage) {
    for (int layer : {15, 30}) {
        build(scriptedCharacter(layer, "Flesh"));
        // Raised above the damage of one shot so that the walker survives: 250 - 100 = 150. With
        // the starting 100, a plain hit and an instant kill would both end at zero.
        rig->object("Walker").getComponent<MissionCharacterDamage>()->hitPoints = 250.f;
        fire();
        MissionCharacterDamage& damage = *rig->object("Walker").getComponent<MissionCharacterDamage>();
        EXPECT_FLOAT_EQ(damage.hitPoints, 150.f) << layer;
        EXPECT_FALSE(damage.hitHeadShot) << layer;
        EXPECT_EQ(bodyShots(), 1) << layer;
        EXPECT_EQ(headShots(), 0) << layer;
        EXPECT_EQ(missed, 0) << layer;
        TearDown();
    }
}

TEST_F(Shot, TheShotThatIsGrantedBulletTimeLeavesTheDamageToTheBullet) {
    build(scriptedCharacter(15, "Head"));
    answerBulletTime(true);
    WeaponBehavior& weapon = rig->weapon();
    sl::GameObject& walker = rig->object("Walker");
    fire();
    // An ASSERT, because the next line indexes the vector and would read past its end if no
    // request had come.
    ASSERT_EQ(requests.size(), 1u);
    const Request& r = requests[0];
    EXPECT_EQ(r.effects, &effects());
    EXPECT_EQ(r.weapon, &weapon);
    EXPECT_EQ(r.collider, rig->object("Walker/Struck").getComponent<sl::Collider>());
    EXPECT_EQ(r.projectile, weapon.bulletSlowMotion.get());
    EXPECT_FLOAT_EQ(r.damage, 100.f);
    // The direction is normalised first, so the check does not depend on its length. A dot product
    // above 0.999 allows a deviation of about 2.5 degrees from straight ahead.
    EXPECT_GT(glm::dot(glm::normalize(r.direction), glm::vec3(0, 0, 1)), 0.999f);
    // The position handed over is that of the main camera, not that of the player's root object.
    EXPECT_NEAR(glm::length(r.playerPos - rig->object("PlayerRigMain/LookRig/Breath/MainCamera").transform().position()),
                0.f, 1e-4f);
    EXPECT_EQ(r.shooter, &weapon.transform());
    EXPECT_TRUE(r.isPlayer);
    EXPECT_FALSE(r.isExplosion);
    EXPECT_TRUE(weapon.isBulletTime);
    // Granted bullet time defers the whole outcome: no damage, no hit sound and no hit marker from
    // the weapon itself. Only the visual effects are shown at once.
    EXPECT_FLOAT_EQ(walker.getComponent<MissionCharacterDamage>()->hitPoints, 100.f);
    EXPECT_EQ(headShots() + bodyShots(), 0);
    EXPECT_EQ(rig->player().hitTime, -16);
    EXPECT_EQ(effects().bloodShown, 1);  // the effects still show

    // Later hits damage nothing and ask nothing.
    rig->seconds(2.0);
    // Nothing in the test clears isBulletTime after the first shot, so this one runs with the flag
    // still set.
    fire();
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_FLOAT_EQ(walker.getComponent<MissionCharacterDamage>()->hitPoints, 100.f);
}

TEST_F(Shot, BulletTimeIsOfferedOnLayer15ButNotOnLayer30NorForABlownUpCharacter) {
    struct Case {
        int layer;
        bool exploded;
        bool asked;
    } cases[] = {{15, false, true}, {15, true, false}, {30, false, false}};
    // The cases isolate the two conditions: the second differs from the first only in `exploded`,
    // the third only in the layer.
    for (const Case& k : cases) {
        build(scriptedCharacter(k.layer, "Flesh"));
        // Has to be set after build(), which creates the component, and before the shot that reads
        // it.
        rig->object("Walker").getComponent<CharacterBehaviour>()->isExploded = k.exploded;
        answerBulletTime(false);
        fire();
        EXPECT_EQ(requests.size(), k.asked ? 1u : 0u) << k.layer << " " << k.exploded;
        // Declined or never asked, the weapon damages the character itself.
        EXPECT_FLOAT_EQ(rig->object("Walker").getComponent<MissionCharacterDamage>()->hitPoints, 0.f) << k.layer;
        TearDown();
    }
}

TEST_F(Shot, AScriptedCharacterWithoutItsBehaviourIsDamagedButNeverOfferedForBulletTime) {
    build(scriptedCharacter(15, "Flesh", /*withBehaviour=*/false));
    // The handler would grant any request, and a granted request leaves the damage undone. Hit
    // points of 0 at the end therefore confirm that the weapon did not ask.
    answerBulletTime(true);
    fire();
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(rig->weapon().isBulletTime);
    EXPECT_FLOAT_EQ(rig->object("Walker").getComponent<MissionCharacterDamage>()->hitPoints, 0.f);
}

TEST_F(Shot, ALayer15ColliderWithoutDamageAboveItIsSkipped) {
    build(R"({"name": "Dummy", "layer": 15, "position": [0, 1.6, 10], "components": [{"type": "BoxCollider"},
              {"type": "CharacterBehaviour"}]})");
    // Declining is what sends the weapon on to look for a damage component. With a granted request
    // the absence of one would not be put to the test.
    answerBulletTime(false);
    fire();
    EXPECT_EQ(requests.size(), 1u);  // offered, declined, and then nothing to damage
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(headShots() + bodyShots(), 0);
    EXPECT_EQ(rig->player().hitTime, -16);
}

TEST_F(Shot, FiveFleshHitsOfOneShotShowBloodForTheFirstThreeOnly) {
    // The options are built by a lambda called on the spot, as build() takes them as one argument.
    // The override is keyed by the weapon's path in the rig and changes just the projectile count.
    build(scriptedCharacter(15, "Flesh"), [] {
        RigOptions o;
        o.rigOverrides = std::string(R"({")") + kWeaponsPath +
                         R"(/Scout": {"components": [{"type": "WeaponBehavior", "projectileCount": 5}]}})";
        return o;
    }());
    // Enough to outlast all five hits: 1000 - 5 * 100 = 500. The limit of three thus applies to
    // the blood effects and not to the damage.
    rig->object("Walker").getComponent<MissionCharacterDamage>()->hitPoints = 1000.f;
    fire();
    EXPECT_EQ(resolved(), 5);
    EXPECT_EQ(effects().bloodShown, 3);
    EXPECT_FLOAT_EQ(rig->object("Walker").getComponent<MissionCharacterDamage>()->hitPoints, 500.f);
    // The next shot counts afresh.
    rig->seconds(2.0);
    fire();
    // The counter is not reset between shots, so three more bursts on top of the first three make
    // 6.
    EXPECT_EQ(effects().bloodShown, 6);
}

// A document's projectile count of a million used to cast a million rays a shot.
TEST_F(Shot, AProjectileCountPastTheLimitCastsTheLimit) {
    build(scriptedCharacter(15, "Flesh"), [] {
        RigOptions o;
        o.rigOverrides = std::string(R"({")") + kWeaponsPath +
                         R"(/Scout": {"components": [{"type": "WeaponBehavior", "projectileCount": 1000000}]}})";
        return o;
    }());
    // Even a million hits of 100 would take off just 1e8, so the walker stays alive for every ray
    // cast.
    rig->object("Walker").getComponent<MissionCharacterDamage>()->hitPoints = 1e9f;
    fire();
    // Only rays that hit are counted, so equality means that the cast stops exactly at the limit
    // and that each of those rays struck something.
    EXPECT_EQ(resolved(), WeaponBehavior::kMaxProjectiles);
}

// ---- armed NPCs (layers 13 and 23) ------------------------------------------------------------------------------

// An armed NPC 10 m ahead: its root (brain, damage) and a body part that carries a hit location.
std::string armedNpc(int layer, const char* partTag, bool partIsHead) {
    // Root and part share the layer. The tag and `partIsHead` are set separately because they feed
    // two different head-shot sounds: the tag the shot's own, the flag the part's.
    const std::string l = std::to_string(layer);
    return R"({"name": "Guard", "layer": )" + l + R"(, "position": [0, 0, 10],
              "components": [{"type": "AI"}, {"type": "CharacterDamage", "hitPoints": 150}],
              "children": [{"name": "Part", "tag": ")" + partTag + R"(", "layer": )" + l + R"(,
                "position": [0, 1.6, 0], "components": [{"type": "BoxCollider", "size": [0.6, 0.6, 0.6]},
                {"type": "LocationDamageModified", "AIComponent": "/Guard", "isHeadShot": )" +
           (partIsHead ? "true" : "false") + "}]}]}";
}

TEST_F(Shot, AGuardsBodyPartForwardsTheWholeDamageAndTurnsFlesh) {
    build(armedNpc(13, "Head", true));
    int died = 0;
    // The handler refers to a local variable, so it must be unsubscribed before the test returns.
    // Keep to EXPECT in between: a failing ASSERT would leave the test early and skip that step.
    const uint64_t token = CharacterDamage::OnCharacterDied.subscribe([&] { ++died; });
    answerBulletTime(false);
    CharacterDamage& guard = *rig->object("Guard").getComponent<CharacterDamage>();
    fire();
    EXPECT_EQ(requests.size(), 1u);
    // 150 - 100 = 50. The "Head" tag does not kill a guard outright as it does a scripted
    // character; the part passes on the plain damage.
    EXPECT_FLOAT_EQ(guard.hitPoints, 50.f);  // two hits of the first weapon
    EXPECT_TRUE(rig->object("Guard/Part").compareTag("Flesh"));
    // A lower bound, since the shot and the head part can each play the head sound for one hit.
    EXPECT_GE(headShots(), 1);
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(effects().bloodShown, 1);
    rig->seconds(2.0);
    fire();
    // 50 - 100 would be -50, so this also checks that hit points stop at zero.
    EXPECT_FLOAT_EQ(guard.hitPoints, 0.f);
    EXPECT_EQ(died, 1);
    // Now tagged "Flesh": the shot's own sound is the body's, the head part still adds the head's.
    EXPECT_EQ(bodyShots(), 1);
    EXPECT_GE(headShots(), 2);
    CharacterDamage::OnCharacterDied.unsubscribe(token);
}

TEST_F(Shot, ALayer23GuardIsNeverOfferedBulletTimeAndDiesUncounted) {
    build(armedNpc(23, "Flesh", false));
    int died = 0;
    const uint64_t token = CharacterDamage::OnCharacterDied.subscribe([&] { ++died; });
    // Grants whatever is asked. Had the weapon asked, the guard would have kept its hit points.
    answerBulletTime(true);
    // Lowered from 150 so that a single shot kills and the missing death event can be checked.
    rig->object("Guard").getComponent<CharacterDamage>()->hitPoints = 100.f;
    fire();
    EXPECT_TRUE(requests.empty());
    EXPECT_FLOAT_EQ(rig->object("Guard").getComponent<CharacterDamage>()->hitPoints, 0.f);
    // The guard is dead, yet no event came; the same death on layer 13 raises it once.
    EXPECT_EQ(died, 0);
    EXPECT_GE(bodyShots(), 1);
    CharacterDamage::OnCharacterDied.unsubscribe(token);
}

TEST_F(Shot, AGrantedRequestOnAGuardsBodyPartLeavesTheGuardUntouched) {
    build(armedNpc(13, "Flesh", false));
    answerBulletTime(true);
    fire();
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_FLOAT_EQ(rig->object("Guard").getComponent<CharacterDamage>()->hitPoints, 150.f);
    EXPECT_EQ(headShots() + bodyShots(), 0);
}

// A guard whose struck collider carries the rig's own hit location (no body part): the hit reaches the
// owner's hit points, scaled by the location, while the brain is on; the shot is no miss and asks nothing.
TEST_F(Shot, TheRigsHitLocationOnAGuardDamagesItsOwnerWhileItsBrainIsOn) {
    struct Case {
        int layer;
        float multiplier;
        bool brainOn;
        float hitPointsAfter;
    };
    // With 100 damage: 150 - 100 * 1 = 50 on either layer, 150 - 100 * 0.5 = 100 with the halved
    // location, and 150 unchanged when the brain is off.
    for (const Case c : {Case{13, 1.f, true, 50.f}, Case{23, 1.f, true, 50.f}, Case{13, 0.5f, true, 100.f},
                         Case{13, 1.f, false, 150.f}}) {
        const std::string l = std::to_string(c.layer);
        build(R"({"name": "Guard", "layer": )" + l + R"(, "position": [0, 0, 10],
                  "components": [{"type": "AI"}, {"type": "CharacterDamage", "hitPoints": 150}],
                  "children": [{"name": "Spot", "tag": "Flesh", "layer": )" + l + R"(, "position": [0, 1.6, 0],
                    "components": [{"type": "BoxCollider", "size": [0.6, 0.6, 0.6]},
                                   {"type": "LocationDamage", "damageMultiplier": )" +
              std::to_string(c.multiplier) + "}]}]}");
        answerBulletTime(true);
        rig->object("Guard").getComponent<AI>()->setEnabled(c.brainOn);
        fire();
        EXPECT_FLOAT_EQ(rig->object("Guard").getComponent<CharacterDamage>()->hitPoints, c.hitPointsAfter)
            << c.layer << " " << c.multiplier << " " << c.brainOn;
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(missed, 0);
        // The marker follows the damage: a guard whose brain is off takes none and shows none.
        EXPECT_EQ(rig->player().hitTime >= 0.0, c.brainOn);
        TearDown();
    }
}

// ---- drones (layer 24) ------------------------------------------------------------------------------------------

TEST_F(Shot, ADroneIsStoppedFirstThenDamagedAtOnceUnlessBulletTimeTakesOver) {
    // The first call comes before the bullet-time question is settled and carries the damage in
    // both cases. The answer decides only whether the second call follows at once or is left to
    // the bullet.
    for (bool granted : {false, true}) {
        build(R"({"name": "Drone", "layer": 24, "position": [0, 1.6, 10], "components": [{"type": "BoxCollider"}]})");
        auto* drone = rig->object("Drone").addComponent<TestDrone>();
        answerBulletTime(granted);
        fire();
        ASSERT_EQ(requests.size(), 1u) << granted;
        EXPECT_FLOAT_EQ(drone->stored, 100.f);
        const std::vector<std::string> expected =
            granted ? std::vector<std::string>{"OnBulletHit"}
                    : std::vector<std::string>{"OnBulletHit", "AfterSlowMotionBulletHit"};
        EXPECT_EQ(drone->calls, expected) << granted;
        EXPECT_EQ(missed, 0);
        // Holds for the granted case too, unlike a scripted character, where granting bullet time
        // holds the marker back.
        EXPECT_GE(rig->player().hitTime, 0.0);
        TearDown();
    }
}

TEST_F(Shot, WithoutABulletTimeHandlerTheWeaponDamagesDirectly) {
    build(R"({"name": "Drone", "layer": 24, "position": [0, 1.6, 10], "components": [{"type": "BoxCollider"}]})");
    auto* drone = rig->object("Drone").addComponent<TestDrone>();
    // No answerBulletTime() here, so the event has no subscriber. The outcome has to match a
    // declined request.
    fire();
    EXPECT_EQ(drone->calls, (std::vector<std::string>{"OnBulletHit", "AfterSlowMotionBulletHit"}));
    EXPECT_FALSE(rig->weapon().isBulletTime);
}

}  // namespace
}  // namespace rigtest
