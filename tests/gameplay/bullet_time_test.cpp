// Bullet time from the gameplay manager's side: which requests it grants, that a declined one changes
// nothing, and the sequence of a granted one (the freeze, the bullet, the kill camera, the slow phase and
// the time scale's return) up to the level's end by the ordinary death event.
#include <cmath>

#include "characters/ai.h"
#include "characters/character_behaviour.h"
#include "characters/character_damage.h"
#include "characters/location_damage_modified.h"
#include "characters/mission_character_damage.h"
#include "characters/shake.h"
#include "engine/core/method_arg.h"
#include "engine/motion/animation.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render_model/camera.h"
#include "gameplay/drone.h"
#include "gameplay/explosive_object.h"
#include "gameplay_fixture.h"
#include "services/haptics.h"
#include "weapon/bullet.h"
#include "weapon/weapon_behavior.h"

namespace sl::test {
namespace {

// Both the level the fixture builds and the index its kill quota is written to, so the two cannot
// drift apart.
constexpr int kTestLevel = 0;

// Tests put a hand-made projectile, kill camera, main camera and HUD in front of the manager, add
// targets, and ask it for bullet time directly. No weapon has to fire, which lets a test vary one
// condition of the request at a time.
class BulletTime : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        build(kTestLevel);
        // With three kills required, a killCount of 2 makes the next kill the last one, and a
        // killCount of 1 makes it one too early.
        EconomyManager::_killCountArr[kTestLevel] = 3;
        frames(2);  // started: the level object is active
        startLevel();

        // The projectile as the scene has it: inactive, with its flight clip and follow camera.
        projectile = &world->createObject("SlowMotionBullet");
        projectile->setActive(false);
        projectile->transform().setPosition({0, 1.6f, 0});
        projectile->addComponent<Animation>()->playAutomatically = false;
        bullet = projectile->addComponent<Bullet>();
        // The camera is a child of the projectile, so it travels with the flight without being
        // moved itself.
        bullet->cam = world->createObject("BulletCamera", projectile).addComponent<Camera>();

        killCamera = &world->createObject("KillCamera");
        killCamera->addComponent<Camera>();
        // Shake starts off so that finding it enabled after the slow phase proves the sequence
        // turned it on.
        killCamera->addComponent<Shake>()->setEnabled(false);
        killCamera->setActive(false);
        gpm->Death_Camera = killCamera;

        mainCamera = world->createObject("MainCamera").addComponent<Camera>();
        // The manager reaches the main camera through this list; a granted request disables it, a
        // declined one must leave it enabled.
        gpm->cameras.push_back(mainCamera);
        // The HUD has to be visible beforehand, or its being hidden by a granted request would not
        // show.
        hud->gameObject().setActive(true);
    }

    // A scripted character on layer 15 in the level, 30 m ahead, with a body and a head collider.
    struct Character {
        GameObject* root;
        MissionCharacterDamage* damage;
        CharacterBehaviour* behaviour;
        SphereCollider* head;
        CapsuleCollider* body;
    };
    // The half turn makes the character face back towards the origin, where the projectile waits.
    // The x offset keeps two characters in one test from standing in the same place.
    Character character(const char* name, float x = 0.f) {
        GameObject& root = world->createObject(name, &script()->gameObject());
        root.setLayer(15);
        root.transform().setPosition({x, 0, 30});
        root.transform().setEulerAngles({0, 180, 0});
        Character c{&root, nullptr, nullptr, nullptr, nullptr};
        c.behaviour = root.addComponent<CharacterBehaviour>();
        c.behaviour->type = CharacterTypeEnum::ENEMY;
        c.damage = root.addComponent<MissionCharacterDamage>();
        GamePlayManager* manager = gpm;
        // The death handler is connected by hand; it is what raises killCount from 2 to 3 when the
        // bullet kills. The lambda takes a local copy of the pointer because a member cannot be
        // captured by value without capturing the fixture.
        c.damage->OnDie.addListener(
            [manager](const MethodArg& a) { manager->MissionCharacterDamage_onDie(argAsObject(a).get()); });
        GameObject& body = world->createObject("Body", &root);
        body.setLayer(15);
        body.setTag("Flesh");
        body.transform().setLocalPosition({0, 1, 0});
        c.body = body.addComponent<CapsuleCollider>();
        GameObject& head = world->createObject("Head", &root);
        head.setLayer(15);
        head.setTag("Head");
        // The head's height returns in the sequence test, where the kill camera is expected at the
        // same 1.7.
        head.transform().setLocalPosition({0, 1.7f, 0});
        c.head = head.addComponent<SphereCollider>();
        c.head->radius = 0.12f;
        // Nothing here loads a scene, so the character has to be entered in the level script's
        // list by hand.
        script()->_characters.push_back(&root);
        return c;
    }

    // Builds a hit without casting a ray. The point lies 0.1 in front of the collider's centre on
    // the shooter's side, so a head at z 30 gives 29.9, and the normal points back at the shooter.
    // The collider must not be null.
    static RaycastHit hitOn(Collider* collider) {
        RaycastHit hit;
        hit.collider = collider;
        hit.point = collider->transform().position() + glm::vec3(0, 0, -0.1f);
        hit.normal = {0, 0, -1};
        return hit;
    }

    // Asks with the fixture's projectile unless another is given. Null stands for that default, so
    // a request with no bullet at all cannot be made through here; the test for it calls the
    // manager directly. The weapon is always null too.
    bool ask(const RaycastHit& hit, float damage = 100.f, GameObject* bulletObject = nullptr) {
        return gpm->WeaponBehavior_BulletTimeEffect(nullptr, nullptr, hit, bulletObject ? bulletObject : projectile,
                                                    damage, {0, 0, 1}, {0, 1.6f, 0}, nullptr, true, false);
    }

    // Nothing of the sequence happened.
    void expectUntouched() {
        EXPECT_FALSE(SessionManager::isSlowMotion);
        EXPECT_FALSE(script()->isSlowMotion);
        EXPECT_TRUE(hud->gameObject().activeSelf());
        EXPECT_TRUE(mainCamera->enabled());
        EXPECT_FALSE(projectile->activeSelf());
        EXPECT_EQ(world->find("BulletHolder"), nullptr);
        EXPECT_FALSE(gpm->isRoutineRunning("Death_timer"));
    }

    // Unscaled time, so the durations measured below are not shrunk by the slow phase: at a scale
    // of 0.08, 2.7 real seconds would pass as about 0.22 scaled ones.
    double realSeconds() const { return world->clock().realtime(); }

    GameObject* projectile = nullptr;
    Bullet* bullet = nullptr;
    GameObject* killCamera = nullptr;
    Camera* mainCamera = nullptr;
};

TEST_F(BulletTime, OnlyTheShotThatMakesTheLastRequiredKillGetsIt) {
    Character c = character("Target");
    script()->killCount = 1;  // of 3: this kill would be the second
    EXPECT_FALSE(ask(hitOn(c.head)));
    expectUntouched();
    // The target and the hit are the same as before; one more kill on the count is what turns the
    // refusal into a grant.
    script()->killCount = 2;
    EXPECT_TRUE(ask(hitOn(c.head)));
}

TEST_F(BulletTime, AHeadShotOnlyTargetGetsItForTheHeadAlone) {
    Character c = character("Traitor");
    c.behaviour->HeadshotKill = true;
    script()->killCount = 2;
    // The body shot carries the same 100 damage as the head shot, so the collider alone decides.
    EXPECT_FALSE(ask(hitOn(c.body)));
    expectUntouched();
    EXPECT_TRUE(ask(hitOn(c.head)));
}

// The count stays one short of the quota throughout, so a refusal can come only from the target.
// The grant at the end shows that the setup was able to give one.
TEST_F(BulletTime, ShotsThatCannotEndTheLevelAreDeclined) {
    script()->killCount = 2;
    Character corpse = character("Corpse");
    corpse.damage->hitPoints = 0;
    Character tough = character("Tough", 3);
    // 150 less the shot's 100 leaves 50, so this character would survive.
    tough.damage->hitPoints = 150;
    GameObject& prop = world->createObject("Crate", &script()->gameObject());
    prop.setLayer(0);
    auto* crate = prop.addComponent<SphereCollider>();
    GameObject& droneObject = world->createObject("Drone", &script()->gameObject());
    droneObject.setLayer(24);
    droneObject.setTag("Drone");
    auto* droneCollider = droneObject.addComponent<SphereCollider>();
    auto* drone = droneObject.addComponent<Drone>();
    auto* charge = droneObject.addComponent<ExplosiveObject>();  // the drone's hit points are its charge's
    charge->hitPoints = 150;
    drone->OnBulletHit(100);  // the weapon stores the damage before it asks

    struct Case {
        // Printed when a check fails, to tell which row of the table it was.
        const char* what;
        Collider* collider;
        float damage;
    } cases[] = {
        {"a corpse", corpse.head, 100},
        {"a hit that leaves hit points", tough.head, 100},
        {"scenery on layer 0", crate, 100},
        {"a drone its stored damage will not destroy", droneCollider, 100},
        {"no collider", nullptr, 100},
    };
    for (const Case& k : cases) {
        // A default hit has no collider and serves the last row as it is, since hitOn would
        // dereference the null.
        RaycastHit hit;
        if (k.collider) hit = hitOn(k.collider);
        EXPECT_FALSE(ask(hit, k.damage)) << k.what;
        expectUntouched();
    }
    // The stored 100 now uses up the charge exactly, where 150 would have kept 50. Reaching zero
    // is enough to count as destroyed.
    charge->hitPoints = 100;  // now the stored damage destroys it
    EXPECT_TRUE(ask(hitOn(droneCollider)));
}

TEST_F(BulletTime, AnArmedNpcsBodyPartGetsItWhenTheShotKills) {
    script()->killCount = 2;
    GameObject& root = world->createObject("Guard", &script()->gameObject());
    root.setLayer(13);
    // The guard is put together while inactive, so the torso and its collider are in place when it
    // is switched on.
    root.setActive(false);
    root.addComponent<AI>();
    auto* npc = root.addComponent<CharacterDamage>();
    GameObject& torso = world->createObject("Torso", &root);
    torso.setLayer(13);
    // The collider that is hit belongs to the torso, while the hit points sit on the root, so the
    // manager has to get from the part to its owner.
    torso.addComponent<LocationDamageModified>();
    auto* part = torso.addComponent<SphereCollider>();
    root.setActive(true);
    npc->hitPoints = 150;
    EXPECT_FALSE(ask(hitOn(part)));
    expectUntouched();
    npc->hitPoints = 0;  // already dead
    EXPECT_FALSE(ask(hitOn(part)));
    expectUntouched();
    // The three values bracket the rule for a shot of 100: 150 survives it, 0 has nothing left to
    // kill, and exactly 100 dies of it.
    npc->hitPoints = 100;
    EXPECT_TRUE(ask(hitOn(part)));
}

TEST_F(BulletTime, AMissingBulletOrKillCameraDeclinesBeforeAnythingChanges) {
    Character c = character("Target");
    script()->killCount = 2;
    // This object exists but carries no Bullet component, which must be refused just like a null
    // one.
    GameObject& bare = world->createObject("NoBullet");
    bare.setActive(false);
    EXPECT_FALSE(gpm->WeaponBehavior_BulletTimeEffect(nullptr, nullptr, hitOn(c.head), nullptr, 100, {0, 0, 1}, {},
                                                      nullptr, true, false));
    expectUntouched();
    EXPECT_FALSE(ask(hitOn(c.head), 100, &bare));
    expectUntouched();
    // Cleared last, because with no kill camera even the good projectile is refused.
    gpm->Death_Camera = nullptr;
    EXPECT_FALSE(ask(hitOn(c.head)));
    expectUntouched();
    // The level goes on as before: a shot heard still alerts everyone.
    script()->alertAllcharacters();
    EXPECT_TRUE(c.behaviour->isAlerted);
}

TEST_F(BulletTime, TheSequenceFreezesTheLevelFliesTheBulletAndEndsTheLevel) {
    Character c = character("Target");
    script()->killCount = 2;
    // The counter is static and may already have moved, so the test compares against its starting
    // value and not against zero.
    const int vibrations = Haptics::vibrations();
    ASSERT_TRUE(ask(hitOn(c.head)));
    EXPECT_TRUE(SessionManager::isSlowMotion);
    EXPECT_TRUE(script()->isSlowMotion);
    EXPECT_FALSE(hud->gameObject().activeSelf());
    EXPECT_FALSE(mainCamera->enabled());
    ASSERT_NE(world->find("BulletHolder"), nullptr);
    // The grant moves the projectile under a newly made holder and switches it on; refusals are
    // checked by the absence of that holder.
    EXPECT_EQ(projectile->transform().parent(), &world->find("BulletHolder")->transform());
    EXPECT_TRUE(projectile->activeInHierarchy());
    // The kill camera waits 6 m in front of the target, looking back at it.
    EXPECT_FALSE(killCamera->activeSelf());
    // The target stands at z 30 facing the origin, so six metres in front of it is 30 - 6 = 24, at
    // head height.
    EXPECT_NEAR(glm::distance(killCamera->transform().position(), glm::vec3(0, 1.7f, 24)), 0.f, 1e-3f);
    EXPECT_GT(glm::dot(killCamera->transform().forward(), glm::vec3(0, 0, 1)), 0.99f);

    // An alert after the shot reaches nobody: the one the shot itself sets off 2 s later, or any other.
    gpm->WeaponBehavior_onFireOneShot();
    script()->alertAllcharacters();
    EXPECT_FALSE(c.behaviour->isAlerted);

    // Until the bullet is within a unit of the target the world runs at normal speed.
    double slowFrom = -1;
    double cameraFrom = -1;
    double normalAgain = -1;
    bool closeWhenSlowed = false;
    bool headShot = false;
    bool alerted = false;
    const Ref<CharacterBehaviour> behaviour(c.behaviour);  // the dead body goes 5 s after the kill
    const Ref<MissionCharacterDamage> damage(c.damage);
    // Twelve real seconds, stepped at a fixed 60 frames per second whatever the time scale is.
    for (int i = 0; i < 60 * 12; ++i) {
        world->step(1.0 / 60);
        if (const CharacterBehaviour* b = behaviour.get()) alerted = alerted || b->isAlerted;
        // Overwritten while the component lives, so the last reading before the body is removed
        // stands. The alert flag above latches instead, because a single alerted frame is already
        // a failure.
        if (const MissionCharacterDamage* d = damage.get()) headShot = d->hitHeadShot && d->isDead();
        const double scale = world->clock().timeScale();
        if (slowFrom < 0 && std::abs(scale - 0.08) < 1e-9) {
            slowFrom = realSeconds();
            // The bullet may land within the very step that starts the slow phase, so a hit counts
            // as close too.
            closeWhenSlowed = bullet->isTargetHit ||
                              glm::distance(projectile->transform().position(), c.head->transform().position()) <= 1.f;
            // The physics step shrinks with the time scale: 0.08 times 0.08 is 0.0064, keeping the
            // same number of physics steps per real frame's worth of slowed time.
            EXPECT_NEAR(world->clock().fixedStep(), 0.08 * 0.08, 1e-9);
        }
        if (cameraFrom < 0 && killCamera->activeSelf()) cameraFrom = realSeconds();
        // The scale is also 1 before the slow phase, so the return counts only once slowing has
        // been seen.
        if (slowFrom >= 0 && normalAgain < 0 && scale == 1.0) normalAgain = realSeconds();
    }
    ASSERT_GT(slowFrom, 0);
    EXPECT_TRUE(closeWhenSlowed);
    ASSERT_GT(cameraFrom, 0);
    // Moments are noticed at frame ends, so a frame and a half, 0.025 s, is allowed either way.
    EXPECT_NEAR(cameraFrom - slowFrom, 0.2, 1.5 / 60);
    EXPECT_TRUE(killCamera->getComponent<Shake>()->enabled());
    EXPECT_GT(Haptics::vibrations(), vibrations);
    EXPECT_NEAR(normalAgain - slowFrom, 2.7, 1.5 / 60);
    EXPECT_EQ(world->clock().timeScale(), 1.0);
    EXPECT_NEAR(world->clock().fixedStep(), 0.08, 1e-12);

    // The bullet's hit killed the target; the ordinary death event counted it and the level completed.
    EXPECT_TRUE(bullet->isTargetHit);
    EXPECT_TRUE(headShot);
    // Two beforehand plus this one: the kill must not be counted twice, by the sequence and by the
    // event.
    EXPECT_EQ(script()->killCount, 3);
    EXPECT_FALSE(alerted);
    frames(60 * 6);
    EXPECT_TRUE(complete->gameObject().activeSelf());
    EXPECT_FALSE(fail->gameObject().activeSelf());
}

TEST_F(BulletTime, TheGrantedShotsMuzzleFlashGoesAfterFourTenthsOfASecond) {
    Character c = character("Target");
    script()->killCount = 2;
    GameObject& rifle = world->createObject("Rifle");
    auto* weapon = rifle.addComponent<WeaponBehavior>();
    GameObject& flash = world->createObject("MuzzleFlash", &rifle);
    weapon->muzzleFlash = &flash;
    frames(1);
    // Called directly because ask passes no weapon, and the weapon's flash is what is under test.
    ASSERT_TRUE(gpm->WeaponBehavior_BulletTimeEffect(nullptr, weapon, hitOn(c.head), projectile, 100.f, {0, 0, 1},
                                                     {0, 1.6f, 0}, nullptr, true, false));
    EXPECT_FALSE(weapon->enabled());  // the disabled weapon cannot fade its own flash
    // This is the game clock, not real time. The two loops look 0.02 s before and 0.02 s after the
    // 0.4 s mark.
    const double from = world->clock().time();
    while (world->clock().time() - from < 0.38) frames(1);
    EXPECT_TRUE(flash.activeSelf());
    while (world->clock().time() - from < 0.42) frames(1);
    EXPECT_FALSE(flash.activeSelf());
}

TEST_F(BulletTime, TheKillCameraStopsWaitingForABulletThatNeverArrives) {
    // A projectile without its flight clip makes only its first, short move: it never comes near.
    GameObject& lazy = world->createObject("LazyBullet");
    lazy.setActive(false);
    lazy.transform().setPosition({0, 1.6f, 0});
    lazy.addComponent<Bullet>();
    Character c = character("Target");
    script()->killCount = 2;
    ASSERT_TRUE(ask(hitOn(c.head), 100, &lazy));
    const double accepted = realSeconds();
    double slowFrom = -1;
    for (int i = 0; i < 60 * 8 && slowFrom < 0; ++i) {
        world->step(1.0 / 60);
        // Any slowing will do here, as the test is about when it starts and not how deep it goes.
        if (world->clock().timeScale() < 1.0) slowFrom = realSeconds();
    }
    ASSERT_GT(slowFrom, 0);
    // Half a second before the wait begins plus the full cap, with two and a half frames of slack.
    EXPECT_NEAR(slowFrom - accepted, 0.5 + GamePlayManager::kBulletWaitCap, 2.5 / 60);
    // It set off about 30 away, so still being over 20 away proves that the cap, and not an
    // arrival, ended the wait.
    EXPECT_GT(glm::distance(lazy.transform().position(), c.head->transform().position()), 20.f);
}

}  // namespace
}  // namespace sl::test
