// A small world for the scripted characters' tests: a character with every animation clip, a straight
// waypoint path and a path end bound in the scene's way, advanced by the virtual clock.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "characters/character_behaviour.h"
#include "engine/core/world.h"
#include "engine/motion/animation.h"
#include "engine/motion/path_mover.h"
#include "engine/motion/waypoint_path.h"
#include "game/session_manager.h"

namespace sl::test {

class CharacterFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SessionManager::initialise();
        world = std::make_unique<World>();
    }
    void TearDown() override {
        world.reset();
        SessionManager::initialise();
    }

    // Every clip the characters play, each a short looping bob of the body (the root is the path's).
    static void addAllClips(Animation& animation) {
        for (size_t i = 1; i < kCharacterAnimNames.size(); ++i) {
            AnimationClip clip{std::string(kCharacterAnimNames[i]), WrapMode::Loop};
            clip.positionKey("Body", 0, {0, 0, 0})
                .positionKey("Body", 0.5f, {0, 0.05f, 0})
                .positionKey("Body", 1, {0, 0, 0});
            animation.addClip(std::move(clip));
        }
    }

    // A path from the origin along +z through the given distances.
    WaypointPath& path(const char* name, std::initializer_list<float> zs) {
        auto* p = world->createObject(name).addComponent<WaypointPath>();
        for (float z : zs) p->points.push_back({0, 0, z});
        return *p;
    }

    // A character on `route` (none: a standing character), with its path end bound to `onEnd`
    // ("characterEscaped" or "characterDoneHisWork"; empty: unbound).
    CharacterBehaviour& character(const char* name, CharacterTypeEnum type, CharacterAnimEnum start,
                                  WaypointPath* route = nullptr, const std::string& onEnd = "characterEscaped",
                                  GameObject* parent = nullptr) {
        GameObject& o = world->createObject(name, parent);
        world->createObject("Body", &o);
        addAllClips(*o.addComponent<Animation>());
        if (route) {
            auto* mover = o.addComponent<PathMover>();
            mover->path = route;
            mover->loopMode = PathLoop::Once;
            if (!onEnd.empty()) mover->onPathEnd.addBinding({&o, "CharacterBehaviour", onEnd, {}});
        }
        auto* b = o.addComponent<CharacterBehaviour>();
        b->type = type;
        b->startAnimState = start;
        b->_walkSpeed = 2;
        b->_runSpeed = 5;
        b->_deathAnimStateHeadshoot = {CharacterAnimEnum::death_from_back_headshot};
        b->_deathAnimStatebodyshoot = {CharacterAnimEnum::front_death, CharacterAnimEnum::left_death};
        return *b;
    }

    void seconds(double s) { world->run(s); }
    static bool playing(CharacterBehaviour& c, CharacterAnimEnum clip) {
        return c.animation()->isPlaying(characterAnimName(clip));
    }

    std::unique_ptr<World> world;
};

// Counts the raises of a character event while it lives.
struct EventCounter {
    explicit EventCounter(Event<GameObject*>& e) : event(e) {
        token = event.subscribe([this](GameObject* o) {
            ++count;
            last = o;
            lastAlerted = o && o->getComponent<CommonCharacterBehaviour>() &&
                          o->getComponent<CommonCharacterBehaviour>()->isAlerted;
        });
    }
    ~EventCounter() { event.unsubscribe(token); }
    Event<GameObject*>& event;
    uint64_t token = 0;
    int count = 0;
    GameObject* last = nullptr;
    bool lastAlerted = false;
};

}  // namespace sl::test
