// The running game: objects, the frame loop, time, routines, scenes and systems.
//
// A frame (step):
//   1. systems' beginFrame (input and pointer events)
//   2. pending started hooks
//   3. physics steps at the fixed step by accumulated scaled time (none at time scale 0), each: every
//      fixed update, then the systems' physics step with its trigger and collision call-backs
//   4. every update, in creation order
//   5. timed routines and delayed calls resume
//   6. every late update; systems' lateFrame
//   7. end-of-frame waits resume
//   8. delayed and requested destroys, then a requested scene load, take effect; what changed in the
//      preferences is handed to their background writer
//   9. systems' endFrame
// Depends on: clock.h, random.h, routine_scheduler.h, event.h, game_object.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/world_system.h"

namespace sl {

struct WorldConfig {
    std::string assetsDir;  // holds scenes/, prefabs/, levels/ ...; empty: the build's assets folder
    std::string levelsDir;  // level documents found here replace those of assets/levels (test levels)
    uint64_t seed = 1;
};

// A scene load in the background. Activation can be held back; the load then takes effect at the end of
// the frame in which activation is allowed.
class SceneLoad {
public:
    const std::string& sceneName() const { return name_; }
    bool allowActivation = true;
    bool isDone() const { return done_; }
    // 0.9 while held back (everything is ready), 1 once done.
    float progress() const { return done_ ? 1.f : 0.9f; }

private:
    friend class World;
    std::string name_;
    bool done_ = false;
    bool cancelled_ = false;
};

class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world being stepped (or the last one made); for static game code that has no component at hand.
    static World* current();

    const WorldConfig& config() const { return config_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }

    // Advances one frame by `realSeconds` of real time.
    void step(double realSeconds);
    // Runs frames of `frameSeconds` until `seconds` of real time have passed.
    void run(double seconds, double frameSeconds = 1.0 / 60.0);

    // --- objects -----------------------------------------------------------------------------------
    // A new active root object (or a child of `parent`). Hooks of components added later run at once.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Destroy at the end of this frame, or after `delay` scaled seconds. Children go with it.
    void destroy(GameObject& object, double delay = 0);
    void destroy(Component& component);
    // Copies an object with its children and components; references into the copy are remapped.
    GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
    GameObject* instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            GameObject* parent = nullptr);
    // Keeps a root object through scene loads.
    void keepAcrossLoads(GameObject& object);

    // Lookups over active objects: "A/B/C" and "/A/B/C" are paths from a root, "/A" is the root named A,
    // a plain name matches anywhere.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findIncludingInactive(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    template <class T> T* findObjectOfType(bool includeInactive = false) const;
    template <class T> void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objectCount_; }
    // Changes whenever objects or components are added or removed or an object changes parent; unique
    // across worlds, so a cache of what the hierarchy holds can be keyed by it alone.
    uint64_t structureVersion() const { return structureVersion_; }

    // --- scenes ------------------------------------------------------------------------------------
    // Loads at the end of this frame; of two requests in one frame the last wins.
    void loadScene(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    // Loads at once (start-up, tests). False, with a log line, when the document is bad.
    bool loadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return sceneName_; }
    // The level whose level-marked includes the active scene was built with; -1 for a scene without them.
    int sceneLevel() const { return sceneLevel_; }
    // Raised after the new scene's created and enabled hooks.
    Event<const std::string&> sceneLoaded;
    // Resolves a document path: "scenes/X.json", "prefabs/Y.json", "levels/level00.json".
    std::string assetPath(std::string_view relative) const;

    // Builds objects from a document without running hooks, then activates them (used by scene loads and
    // by tests that build fixtures from JSON text). Returns false and logs on a malformed document.
    bool buildFromDocumentText(std::string_view text, std::string_view sourceName);

    // --- systems -----------------------------------------------------------------------------------
    template <class T> T& system();
    template <class T> T* findSystem() const;

    // Tells every active component of the focus change (and raises focusChanged); on a loss, then waits
    // until the stored preferences are on disk.
    void setApplicationFocus(bool focused);
    Event<bool> focusChanged;

    // --- used by GameObject and Component ------------------------------------------------------------
    void registerComponent(GameObject& object, Component& component);
    void refreshActivation(GameObject& object);
    void componentEnabledChanged(Component& component);
    void rootsChanged(GameObject& object);

private:
    friend class SceneBuilder;

    GameObject& makeObject(std::string name, GameObject* parent);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void markDestroyed(GameObject& object);
    void tearDown(GameObject& object);
    void processDestroys();
    void processSceneLoad();
    bool loadSceneInternal(const std::string& name);
    void runStarts();
    void fixedSteps();
    void compactComponents();
    // The per-hook lists hold exactly the components that are active and enabled (enabled hook called)
    // and whose class overrides the hook, in creation order.
    struct HookEntry {
        uint64_t order;
        Component* component;
    };
    struct HookList {
        std::vector<HookEntry> entries;
        uint64_t version = 0;  // bumped on every change, so a walk notices edits made by the hooks it calls
    };
    void setEnabledCalled(Component& c, bool called);
    static void hookListAdd(HookList& list, Component& c);
    static void hookListRemove(HookList& list, Component& c);
    // Calls `hook` on every started component of the list created before the walk began, in creation
    // order, also when hooks enable, disable, add or destroy components on the way.
    void runHookList(HookList& list, void (Component::*hook)());
    GameObject* findImpl(std::string_view nameOrPath, bool includeInactive) const;
    GameObject* cloneHierarchy(const GameObject& original, GameObject* parent, RemapTable& remap);

    WorldConfig config_;
    Clock clock_;
    Random random_;
    RoutineScheduler routines_;

    std::vector<std::unique_ptr<GameObject>> owned_;  // index = creation order of live objects
    std::vector<GameObject*> roots_;
    size_t objectCount_ = 0;
    std::vector<SlotId> components_;       // creation order
    uint64_t nextOrder_ = 0;
    uint64_t structureVersion_ = 0;
    void structureChanged();
    HookList updates_, lateUpdates_, fixedUpdates_;
    std::vector<SlotId> pendingStarts_;
    std::vector<SlotId> startsScratch_;
    std::vector<SlotId> pendingDestroy_;
    // Reused by the frame's bookkeeping so a steady frame allocates nothing: the batch of destroys being
    // torn down, the objects of a torn-down tree and the children of an object being (de)activated (both
    // used as stacks, since hooks can nest another call).
    std::vector<SlotId> destroyBatch_;
    std::vector<GameObject*> tearDownStack_;
    std::vector<Transform*> activationStack_;
    std::vector<SlotId> pendingComponentDestroy_;
    struct DelayedDestroy {
        ObjectRef object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    bool needsCompaction_ = false;
    bool building_ = false;  // objects made while building a document or a copy get no hooks yet

    std::string sceneName_;
    int sceneLevel_ = -1;
    std::string pendingScene_;
    std::shared_ptr<SceneLoad> pendingAsync_;

    // Looped by index: a system may be created from inside another system's phase.
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::vector<std::type_index> systemTypes_;
};

template <class T>
T& World::system() {
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systemTypes_[i] == std::type_index(typeid(T))) return static_cast<T&>(*systems_[i]);
    systems_.push_back(std::make_unique<T>(*this));
    systemTypes_.push_back(std::type_index(typeid(T)));
    return static_cast<T&>(*systems_.back());
}

template <class T>
T* World::findSystem() const {
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systemTypes_[i] == std::type_index(typeid(T))) return static_cast<T*>(systems_[i].get());
    return nullptr;
}

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
    for (const auto& o : owned_)
        if (o && !o->isDestroyed() && (includeInactive || o->activeInHierarchy()))
            if (T* t = o->getComponent<T>(); t && (includeInactive || t->enabled())) return t;
    return nullptr;
}

template <class T>
void World::findObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    for (const auto& o : owned_)
        if (o && !o->isDestroyed() && (includeInactive || o->activeInHierarchy())) o->getComponents<T>(out);
}

}  // namespace sl
