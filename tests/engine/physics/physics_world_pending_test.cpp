// Colliders left waiting while their pose is pending: the same people walk in two worlds, in one of which
// every bone follower is read after each frame (so its pose is made and synced at once, as it always used
// to be). Rays, sweeps, overlaps, bounds and trigger enters must come out the same, to the bit, while in
// the other world nothing is posed that nothing reached.
#include <memory>
#include <utility>

#include "engine/model/bone_follower.h"
#include "engine/model/model_renderer.h"
#include "engine/motion/animation.h"
#include "physics_scene.h"

namespace sl::test {
namespace {

struct Person {
    Transform* root = nullptr;
    ModelRenderer* model = nullptr;
    Collider* head = nullptr;
    Collider* flesh = nullptr;
};

// People as the prefabs make them: a kinematic body at the feet, a "Body" the clips sway, the model under
// it and, beside the model, a head sphere and a flesh capsule on bones. They walk along +z at 1.4 m/s.
class Street {
public:
    explicit Street(int count) {
        ContactLog::lines().clear();
        GameObject& ground = world.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>()->size = {200, 1, 200};
        addPeople(count);
    }
    void addPeople(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject& root = world.createObject("Person" + std::to_string(i));
            root.setActive(false);
            root.transform().setPosition({float(i) * 3.0f, 0, 0});
            auto* body = root.addComponent<Rigidbody>();
            body->isKinematic = true;
            body->useGravity = false;
            auto* animation = root.addComponent<Animation>();
            animation->playAutomatically = false;
            animation->addClip(AnimationClip("walking_inPlace", WrapMode::Loop)
                                   .eulerKey("Body", 0, {0, 0, -1.5f})
                                   .eulerKey("Body", 1.5f, {0, 0, 1.5f})
                                   .eulerKey("Body", 3.0f, {0, 0, -1.5f}));
            GameObject& torso = world.createObject("Body", &root);
            GameObject& modelObject = world.createObject("Model", &torso);
            Person p;
            p.root = &root.transform();
            p.model = modelObject.addComponent<ModelRenderer>();
            p.model->model = i % 2 ? "people/woman_a" : "people/man_a";
            p.head = &bone(torso, "Head", "Head", {0, 0.12f, 0}, *p.model, [](GameObject& o) -> Collider& {
                auto* c = o.addComponent<SphereCollider>();
                c->radius = 0.12f;
                return *c;
            });
            p.flesh = &bone(torso, "Flesh", "Hips", {0, 0.05f, 0}, *p.model, [](GameObject& o) -> Collider& {
                auto* c = o.addComponent<CapsuleCollider>();
                c->radius = 0.25f;
                c->height = 1.3f;
                return *c;
            });
            root.setActive(true);
            animation->play("walking_inPlace");
            people.push_back(p);
        }
    }
    template <class Make>
    Collider& bone(GameObject& parent, const char* name, const char* boneName, glm::vec3 offset, ModelRenderer& model,
                   Make make) {
        GameObject& o = world.createObject(name, &parent);
        Collider& c = make(o);
        auto* f = o.addComponent<BoneFollower>();
        f->model = &model;
        f->bone = boneName;
        f->offset = offset;
        return c;
    }
    void frames(int n, bool eager) {
        for (int i = 0; i < n; ++i) {
            for (Person& p : people) p.root->setPosition(p.root->position() + glm::vec3(0, 0, 1.4f / 60.0f));
            world.step(1.0 / 60.0);
            if (eager)
                for (Person& p : people) {
                    p.head->transform().position();
                    p.flesh->transform().position();
                }
        }
    }
    PhysicsWorld& physics() { return world.system<PhysicsSystem>().physics(); }

    World world;
    std::vector<Person> people;
};

// The collider a hit names, as "Person3/Body/Head".
std::string hitName(const PhysicsHit& hit) {
    const Collider* c = PhysicsSystem::colliderOf(hit.userValue);
    if (!c) return "none";
    const Transform& t = c->transform();
    return t.parent()->parent()->gameObject().name() + "/" + t.parent()->gameObject().name() + "/" + c->gameObject().name();
}

void expectSameHit(const PhysicsHit& lazy, const PhysicsHit& eager) {
    EXPECT_EQ(lazy.point, eager.point);
    EXPECT_EQ(lazy.normal, eager.normal);
    EXPECT_EQ(lazy.distance, eager.distance);
    EXPECT_EQ(hitName(lazy), hitName(eager));
}

constexpr float kFar = 100.0f;

TEST(WaitingColliders, NothingThatNothingReachesIsPosedAndAReadPlacesJustTheColliderRead) {
    Street street(6);
    street.frames(150, false);  // the first frames' pairs with the ground cleared away
    EXPECT_EQ(street.physics().pendingColliderCount(), 12u);
    for (Person& p : street.people) EXPECT_TRUE(p.model->posePending());
    // A read of a waiting collider places it where the last step would have (its pose then, worked out
    // on the side: the person's own pending pose stays pending).
    Person& first = street.people[0];
    const Bounds bounds = first.head->bounds();
    EXPECT_TRUE(first.model->posePending());
    EXPECT_NEAR(bounds.center.y, first.head->transform().position().y, 0.05f);
    EXPECT_EQ(street.physics().pendingColliderCount(), 11u) << "only the collider read was placed";
    EXPECT_TRUE(street.people[1].model->posePending());
    street.frames(3, false);  // the next steps place the other one, then leave both waiting again
    EXPECT_EQ(street.physics().pendingColliderCount(), 12u);
}

// Shoots at every person in the first update of each frame (it is made before them), aiming by where
// their feet are, as a sniper's shot comes in the frame's updates; notes whether a physics step ran first.
class Shooter : public Component {
    SL_COMPONENT(Shooter, Component)
public:
    struct Shot {
        bool stepped;
        PhysicsHit ray, sweep;
        bool rayHit, sweepHit;
        size_t touching;
    };
    std::vector<Person>* people = nullptr;
    PhysicsWorld* physics = nullptr;
    std::vector<Shot> shots;

protected:
    void onFixedUpdate() override { stepped_ = true; }
    void onUpdate() override {
        for (const Person& p : *people) {
            const glm::vec3 feet = p.root->position();
            Shot shot{stepped_, {}, {}, false, false, 0};
            const glm::vec3 from = feet + glm::vec3(0.3f, 1.75f, 6.0f), head = feet + glm::vec3(0, 1.62f, 0.03f);
            shot.rayHit = physics->raycast(from, head - from, kFar, shot.ray);
            const glm::vec3 side = feet + glm::vec3(-1.5f, 1.0f, 0.1f);
            shot.sweepHit = physics->sphereCast(side, 0.1f, {1, 0, 0}, 3.0f, shot.sweep);
            std::vector<ColliderId> near;
            physics->overlapSphere(feet + glm::vec3(0, 1.3f, 0.24f), 0.05f, near);
            shot.touching = near.size();
            shots.push_back(shot);
        }
        stepped_ = false;
    }

private:
    bool stepped_ = false;
};
SL_DEFINE_COMPONENT(Shooter, Component) {}

TEST(WaitingColliders, ShotsMeetThePeopleExactlyAsWhenTheyWerePosedAtOnce) {
    auto shoot = [](bool eager) {
        ContactLog::lines().clear();
        auto street = std::make_unique<Street>(0);
        Shooter* shooter = street->world.createObject("Sniper").addComponent<Shooter>();
        street->addPeople(5);
        shooter->people = &street->people;
        shooter->physics = &street->physics();
        street->frames(150, eager);
        return std::pair{std::move(street), shooter->shots};
    };
    auto [lazyStreet, lazy] = shoot(false);
    auto [eagerStreet, eager] = shoot(true);
    ASSERT_EQ(lazy.size(), eager.size());
    int compared = 0, hits = 0;
    for (size_t i = 0; i < lazy.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(lazy[i].stepped, eager[i].stepped);
        // Also in frames without a step: a collider stays where the last step put it, waiting or not.
        compared += lazy[i].stepped ? 1 : 0;
        EXPECT_EQ(lazy[i].rayHit, eager[i].rayHit);
        EXPECT_EQ(lazy[i].sweepHit, eager[i].sweepHit);
        EXPECT_EQ(lazy[i].touching, eager[i].touching);
        if (lazy[i].rayHit && eager[i].rayHit) {
            ++hits;
            expectSameHit(lazy[i].ray, eager[i].ray);
        }
        if (lazy[i].sweepHit && eager[i].sweepHit) expectSameHit(lazy[i].sweep, eager[i].sweep);
    }
    EXPECT_GT(compared, 500) << "frames with a step";
    EXPECT_LT(compared, int(lazy.size())) << "and frames without one";
    EXPECT_GT(hits, 400) << "most shots meet a head";
}

TEST(WaitingColliders, ARayThatPassesFarFromThePeoplePosesNoOne) {
    Street street(4);
    street.frames(30, false);
    PhysicsHit hit;
    EXPECT_FALSE(street.physics().raycast({0, 10, 0}, {1, 0, 0}, kFar, hit));
    const float between = street.people[0].root->position().z;
    EXPECT_TRUE(street.physics().raycast({1.5f, 3, between}, {0, -1, 0}, kFar, hit)) << "down between two, onto the ground";
    for (Person& p : street.people) EXPECT_TRUE(p.model->posePending());
    EXPECT_EQ(street.physics().pendingColliderCount(), 8u);
}

TEST(WaitingColliders, TriggersHearThePeopleEnterOnTheSameStepAsWhenPosedAtOnce) {
    // A low gate at hip height across the way, and a high beam the heads pass under by a hair.
    auto run = [](bool eager) {
        Street street(3);
        for (const auto& [name, y, height] : {std::tuple{"Gate", 0.95f, 0.1f}, std::tuple{"Beam", 1.98f, 0.1f}}) {
            GameObject& zone = street.world.createObject(name);
            zone.transform().setPosition({3, y, 2.0f});
            auto* c = zone.addComponent<BoxCollider>();
            c->size = {10, height, 0.2f};
            c->isTrigger = true;
            zone.addComponent<ContactLog>();
        }
        std::vector<std::string> heard;
        for (int frame = 0; frame < 150; ++frame) {
            const size_t before = ContactLog::lines().size();
            street.frames(1, eager);
            for (size_t i = before; i < ContactLog::lines().size(); ++i)
                heard.push_back(std::to_string(frame) + " " + ContactLog::lines()[i]);
        }
        return heard;
    };
    const std::vector<std::string> lazy = run(false);
    const std::vector<std::string> eager = run(true);
    EXPECT_EQ(lazy, eager);
    EXPECT_FALSE(eager.empty());
}

}  // namespace
}  // namespace sl::test

namespace sl::test {
namespace {

// A person a ray reads every frame (a rifle's line of fire held on them) is placed by every step anyway:
// after a few such steps its colliders stop waiting and are synced at once, which must change nothing the
// rays see, and once the rays stop it waits again.
TEST(WaitingColliders, AColliderReadEveryFrameIsSyncedAtOnceAndWaitsAgainWhenLeftAlone) {
    Street lazy(3), eager(3);
    auto shoot = [](Street& street) {
        PhysicsHit hit;
        const glm::vec3 feet = street.people[0].root->position();
        const glm::vec3 from = feet + glm::vec3(0.3f, 1.75f, 6.0f), head = feet + glm::vec3(0, 1.62f, 0.03f);
        const bool any = street.physics().raycast(from, head - from, kFar, hit);
        return std::make_pair(any, hit);
    };
    auto waiting = [&](int person) {
        return lazy.physics().colliderPosePending(lazy.people[size_t(person)].flesh->physicsId());
    };
    bool placedAtOnce = false;
    int hits = 0;
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        const double before = lazy.world.clock().physicsAccumulator;
        lazy.frames(1, false);
        eager.frames(1, true);
        // A frame with a step whose sync left the person the ray reads placed, and the others waiting.
        const bool stepped = lazy.world.clock().physicsAccumulator < before + 1.0 / 60.0 - 1e-9;
        placedAtOnce = placedAtOnce || (stepped && !waiting(0) && waiting(1));
        const auto [lazyAny, lazyHit] = shoot(lazy);
        const auto [eagerAny, eagerHit] = shoot(eager);
        ASSERT_EQ(lazyAny, eagerAny);
        if (!lazyAny) continue;
        ++hits;
        expectSameHit(lazyHit, eagerHit);
        EXPECT_FALSE(waiting(0)) << "the ray placed it";
    }
    EXPECT_GT(hits, 30);
    EXPECT_TRUE(placedAtOnce) << "the person the ray reads was synced at once after a few steps";
    lazy.frames(90, false);
    eager.frames(90, true);
    EXPECT_TRUE(waiting(0)) << "left alone, it waits again";
    const auto [lazyAny, lazyHit] = shoot(lazy);
    const auto [eagerAny, eagerHit] = shoot(eager);
    ASSERT_EQ(lazyAny, eagerAny);
    expectSameHit(lazyHit, eagerHit);
}

}  // namespace
}  // namespace sl::test
