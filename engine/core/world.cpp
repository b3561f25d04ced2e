/*
 * Runs a tree of game objects frame by frame and takes components through created, enabled,
 * started, disabled and destroyed. Activation changes flow through refreshActivation, which puts
 * components into the sorted hook lists that the frame walks, or takes them out. Destroy requests
 * mark and queue at once, while memory is released at the end of the frame, ahead of a pending
 * scene load and the compaction of emptied entries. Hooks may change the world while it is being
 * walked, so the walks over systems and hook lists go by index. Copies are built with building_
 * set, which holds their hooks back until the whole tree stands.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <fstream>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/core/scene_builder.h"

namespace sl {
namespace {
// Not owned. Null before the first world is made, and again once the world it points at is
// destroyed, even if another world is alive; that one sets it at its next step.
World* g_current = nullptr;
// Physics catches up by at most this much scaled time per frame, so a stall cannot spiral.
constexpr double kMaxPhysicsCatchUp = 0.25;
}  // namespace

World* World::current() { return g_current; }

// The counter is shared by all worlds, so two of them cannot hold the same version: if making
// world A gives 1 and making B gives 2, an object added to A takes A to 3. Counting starts at 1,
// which leaves 0 free to mean "nothing cached yet".
void World::structureChanged() {
    static uint64_t changes = 0;
    structureVersion_ = ++changes;
}

// Members initialise in declaration order, so config_ is filled before random_ reads its seed, and
// clock_ exists before routines_ takes it. The seed must come from config_, as the parameter has
// been moved from by then.
World::World(WorldConfig config) : config_(std::move(config)), random_(config_.seed), routines_(clock_) {
    g_current = this;
    structureChanged();
    components_.reserve(1024);
    pendingStarts_.reserve(256);
    startsScratch_.reserve(256);
}

World::~World() {
    // Tear everything down with the usual hooks so components release what they hold.
    routines_.setRefusingStarts(true);
    // A copy, because tearDown erases from roots_. The roots are marked in a pass of their own, so
    // a hook run while one tree goes down already sees the others as destroyed.
    std::vector<GameObject*> roots = roots_;
    for (GameObject* r : roots) markDestroyed(*r);
    for (GameObject* r : roots) tearDown(*r);
    routines_.clear();
    // Systems go in the reverse order of their making: a later system may have registered with an earlier
    // one (the model scene with the render scene) and unregisters from it as it goes.
    while (!systems_.empty()) {
        // Taken out of the list before it is destroyed, so findSystem cannot return a system whose
        // destructor is running. systemTypes_ is popped in step because the two vectors are
        // matched by index.
        std::unique_ptr<WorldSystem> last = std::move(systems_.back());
        systems_.pop_back();
        systemTypes_.pop_back();
        last.reset();
    }
    if (g_current == this) g_current = nullptr;
}

// --- the frame -------------------------------------------------------------------------------------

void World::step(double realSeconds) {
    g_current = this;
    clock_.beginFrame(realSeconds);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame(*this);
    // Starts run ahead of the fixed steps and updates, so a component enabled during the last
    // frame gets onStarted before its first update.
    runStarts();
    fixedSteps();
    runHookList(updates_, &Component::onUpdate);
    routines_.resumeTimed();
    runHookList(lateUpdates_, &Component::onLateUpdate);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->lateFrame(*this);
    routines_.resumeEndOfFrame();
    processDestroys();
    processSceneLoad();
    // Has to follow both the destroys and the scene load: each leaves null entries in owned_,
    // whose positions must hold still until the tearing down is over.
    compactComponents();
    Preferences::store().saveIfChanged();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame(*this);
}

void World::run(double seconds, double frameSeconds) {
    // The small margin absorbs rounding: sixty added steps of 1/60 may total slightly less than 1,
    // which would otherwise cost a 61st frame.
    const double end = clock_.realtime() + seconds - 1e-9;
    while (clock_.realtime() < end) step(frameSeconds);
}

void World::runStarts() {
    startsScratch_.clear();
    // Swapped out before the walk: a component enabled from inside onStarted lands in
    // pendingStarts_, leaves this loop undisturbed and starts next frame.
    std::swap(startsScratch_, pendingStarts_);
    for (SlotId id : startsScratch_) {
        Component* c = componentSlots().get(id);
        // An id may be queued twice, when a component is switched off and on before its start;
        // started_ turns the second entry into a no-op. One that is disabled right now is dropped
        // here and queued again when it is next enabled.
        if (c && !c->started_ && c->enabledCalled_) {
            // Set ahead of the hook, so a component that switches itself off and on inside
            // onStarted is not queued for a second start.
            c->started_ = true;
            c->onStarted();
        }
    }
}

void World::fixedSteps() {
    if (clock_.activeTimeScale() <= 0) return;
    // Read once, so a fixed step changed by a hook takes effect from the next frame's steps.
    const double step = clock_.activeFixedStep();
    clock_.physicsAccumulator += clock_.deltaTime();
    // Time above the cap is dropped, not postponed. With a step of 0.02, a stall of 2 seconds
    // leaves 0.25 in the accumulator: 12 steps run and 0.01 carries over to the next frame.
    if (clock_.physicsAccumulator > kMaxPhysicsCatchUp) clock_.physicsAccumulator = kMaxPhysicsCatchUp;
    // The tolerance lets a step run when rounding left the sum a hair short of it. The accumulator
    // may then fall just below zero, which the next frame's time makes up.
    while (clock_.physicsAccumulator + 1e-9 >= step) {
        clock_.physicsAccumulator -= step;
        clock_.setInFixedStep(true);
        runHookList(fixedUpdates_, &Component::onFixedUpdate);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(*this, step);
        clock_.setInFixedStep(false);
    }
}

void World::runHookList(HookList& list, void (Component::*hook)()) {
    // Orders are handed out rising, so anything above this value was created during the walk. The
    // list is sorted, so the first such entry ends it.
    const uint64_t last = nextOrder_;
    size_t i = 0;
    while (i < list.entries.size()) {
        // A copy, since the hook may make the vector reallocate or take this entry out. After the
        // call the walk needs just entry.order and the list version, and does not touch the
        // component again.
        const HookEntry entry = list.entries[i];
        if (entry.order > last) break;
        const uint64_t version = list.version;
        Component* c = entry.component;
        // The list also holds enabled components whose start is still pending, and destroyed ones
        // that wait for the end of the frame to be disabled; both are passed over.
        if (c->started_ && !c->destroyed_) (c->*hook)();
        // Example with orders 3, 5, 8: if the hook of 5 disables 3, the list becomes 5, 8. A plain
        // ++i would go from 1 to 2 and skip 8; searching for the first order above 5 gives index
        // 1, which is 8.
        if (list.version == version) {
            ++i;
        } else {
            // The list changed under the call: go on after this component's place in creation order.
            i = static_cast<size_t>(std::upper_bound(list.entries.begin(), list.entries.end(), entry.order,
                                                     [](uint64_t order, const HookEntry& e) { return order < e.order; }) -
                                    list.entries.begin());
        }
    }
}

// Inserts by creation order, not at the end, so a component that was switched off and on returns
// to its old place: enabling 4 in a list of 2, 9 gives 2, 4, 9.
void World::hookListAdd(HookList& list, Component& c) {
    auto at = std::upper_bound(list.entries.begin(), list.entries.end(), c.order_,
                               [](uint64_t order, const HookEntry& e) { return order < e.order; });
    list.entries.insert(at, HookEntry{c.order_, &c});
    ++list.version;
}

// Orders are unique, so the binary search lands on the component's own entry if it has one. If it
// is absent, neither the list nor its version changes, and a running walk need not search again.
void World::hookListRemove(HookList& list, Component& c) {
    auto at = std::lower_bound(list.entries.begin(), list.entries.end(), c.order_,
                               [](const HookEntry& e, uint64_t order) { return e.order < order; });
    if (at != list.entries.end() && at->component == &c) {
        list.entries.erase(at);
        ++list.version;
    }
}

// The one place where enabledCalled_ changes together with the lists, which keeps them in
// agreement. The early return matters: a second add would insert a duplicate entry and call the
// hook twice a frame.
void World::setEnabledCalled(Component& c, bool called) {
    if (c.enabledCalled_ == called) return;
    c.enabledCalled_ = called;
    void (*edit)(HookList&, Component&) = called ? &World::hookListAdd : &World::hookListRemove;
    if (c.hooks_ & kHookUpdate) edit(updates_, c);
    if (c.hooks_ & kHookLateUpdate) edit(lateUpdates_, c);
    if (c.hooks_ & kHookFixedUpdate) edit(fixedUpdates_, c);
}

void World::compactComponents() {
    if (!needsCompaction_) return;
    needsCompaction_ = false;
    // Null here means the slot was released. A component that is merely marked dead still resolves
    // and keeps its id until it has been torn down.
    std::erase_if(components_, [](SlotId id) { return componentSlots().getEvenIfDead(id) == nullptr; });
    std::erase_if(owned_, [](const std::unique_ptr<GameObject>& o) { return !o; });
    // Removing null entries shifts the objects behind them: in A, null, B the index of B goes from
    // 2 to 1. tearDown frees through ownedIndex_, so a stale index would free a different object.
    for (size_t i = 0; i < owned_.size(); ++i) owned_[i]->ownedIndex_ = i;
}

// --- objects ---------------------------------------------------------------------------------------

GameObject& World::makeObject(std::string name, GameObject* parent) {
    structureChanged();
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& go = *object;
    go.slot_ = objectSlots().add(&go);
    go.ownedIndex_ = owned_.size();
    // The pointer moves but the object stays put, so go and the address held by its slot remain
    // valid when owned_ reallocates.
    owned_.push_back(std::move(object));
    ++objectCount_;
    if (parent) {
        go.transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&go.transform_);
    } else {
        roots_.push_back(&go);
    }
    return go;
}

GameObject& World::createObject(std::string name, GameObject* parent) {
    GameObject& go = makeObject(std::move(name), parent);
    if (!building_) refreshActivation(go);
    return go;
}

void World::registerComponent(GameObject& object, Component& c) {
    c.object_ = &object;
    c.slot_ = componentSlots().add(&c);
    // Orders rise and are not reused. They sort the hook lists and let runHookList recognise
    // components that were added during its walk.
    c.order_ = ++nextOrder_;
    structureChanged();
    components_.push_back(c.slot_);
    // On an active object the created and enabled hooks run before this returns. Otherwise the
    // component waits, without even onCreated, until refreshActivation switches its object on.
    if (!building_ && object.activeInHierarchy_) activateComponent(c);
}

// Expects parent_ to hold the new value already, and brings roots_ in line with it. A new root
// goes to the end, and a repeated call adds no duplicate.
void World::rootsChanged(GameObject& object) {
    structureChanged();
    bool isRoot = object.transform_.parent_ == nullptr;
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    if (isRoot && it == roots_.end()) roots_.push_back(&object);
    if (!isRoot && it != roots_.end()) roots_.erase(it);
}

void World::activateComponent(Component& c) {
    if (c.destroyed_) return;
    // Runs once in a component's life and does not look at enabled_, so a disabled component on an
    // active object is still created.
    if (!c.created_) {
        c.created_ = true;
        c.onCreated();
    }
    // Everything is tested again because onCreated may have destroyed the component, switched off
    // its object, or changed enabled_ and so already passed through componentEnabledChanged.
    if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && c.object_->activeInHierarchy_) {
        // Recorded before the hook runs: if onEnabled switches the component off,
        // componentEnabledChanged finds enabledCalled_ set and pairs it with onDisabled.
        setEnabledCalled(c, true);
        c.onEnabled();
        if (!c.started_) pendingStarts_.push_back(c.slot_);
    }
}

void World::deactivateComponent(Component& c) {
    if (c.enabledCalled_) {
        setEnabledCalled(c, false);
        c.onDisabled();
    }
    // Done even if the component was not enabled, because componentEnabledChanged leaves routines
    // running: they outlive disabling the component, but not deactivating its object.
    routines_.stopAll(c.slot_);
    routines_.cancelInvoke(c.slot_, {});
}

void World::componentEnabledChanged(Component& c) {
    // On an inactive object enabled_ simply stays recorded; activateComponent reads it when the
    // object comes on.
    if (c.destroyed_ || !c.object_->activeInHierarchy_) return;
    if (c.enabled_ && !c.enabledCalled_) {
        setEnabledCalled(c, true);
        c.onEnabled();
        if (!c.started_) pendingStarts_.push_back(c.slot_);
    } else if (!c.enabled_ && c.enabledCalled_) {
        setEnabledCalled(c, false);
        c.onDisabled();
    }
}

void World::refreshActivation(GameObject& go) {
    if (building_) return;
    const Transform* parent = go.transform_.parent_;
    // Looking one level up is enough, since the parent's activeInHierarchy_ already takes in its
    // own ancestors. A child with activeSelf_ set under an inactive parent therefore stays off.
    const bool should = go.activeSelf_ && !go.destroyRequested_ && (!parent || parent->owner_->activeInHierarchy_);
    // No change here means none further down on this account, so the walk stops without visiting
    // the children.
    if (should == go.activeInHierarchy_) return;
    go.activeInHierarchy_ = should;
    // The size is read on each turn because a hook may add a component. registerComponent has then
    // already activated it, and the flags make the second activation do nothing.
    for (size_t i = 0; i < go.components_.size(); ++i) {
        // A hook may flip the object again; the nested refresh then did the rest.
        if (go.activeInHierarchy_ != should) return;
        Component& c = *go.components_[i];
        if (should) activateComponent(c);
        else deactivateComponent(c);
    }
    // The children as they are now (a hook may move them), on the world's reused stack.
    const size_t first = activationStack_.size();
    activationStack_.insert(activationStack_.end(), go.transform_.children_.begin(), go.transform_.children_.end());
    const size_t end = activationStack_.size();
    for (size_t i = first; i < end; ++i) {
        Transform* child = activationStack_[i];
        // Skips a child that a hook moved to another parent, and leaves the rest alone if this
        // object was flipped meanwhile. The stack is read by index because the nested call may
        // reallocate it.
        if (child->parent_ == &go.transform_ && go.activeInHierarchy_ == should) refreshActivation(*child->owner_);
    }
    // Cuts back to this call's own start, so the entries of an outer call below it stay in place.
    activationStack_.resize(first);
}

void World::keepAcrossLoads(GameObject& object) {
    // Scene loads look at the flag on roots alone, so it goes on the root of the tree, whichever
    // object in it was passed.
    GameObject* root = &object.transform_.root().gameObject();
    root->persistent_ = true;
}

void World::destroy(GameObject& object, double delay) {
    if (object.destroyRequested_) return;
    if (delay > 0) {
        // The object is not marked yet and stays fully usable until it is due. A reference is
        // stored instead of a pointer, so an object destroyed earlier by other means leaves an
        // empty entry for processDestroys to drop.
        delayedDestroy_.push_back({ObjectRef(&object), clock_.time() + delay});
        return;
    }
    markDestroyed(object);
    pendingDestroy_.push_back(object.slot_);
}

// The component stays in the hook lists for now, where runHookList skips it by destroyed_. Its
// disabled and destroyed hooks follow in processDestroys.
void World::destroy(Component& c) {
    if (c.destroyed_) return;
    c.destroyed_ = true;
    componentSlots().markDead(c.slot_);
    pendingComponentDestroy_.push_back(c.slot_);
}

void World::markDestroyed(GameObject& go) {
    // An object already marked had its subtree marked with it, so the recursion can stop here.
    if (go.destroyRequested_) return;
    go.destroyRequested_ = true;
    objectSlots().markDead(go.slot_);
    for (auto& c : go.components_) {
        c->destroyed_ = true;
        componentSlots().markDead(c->slot_);
    }
    for (Transform* child : go.transform_.children_) markDestroyed(*child->owner_);
}

namespace {
// Lists a parent before its children: a root with A (holding A1) and B gives root, A, A1, B.
// tearDown walks this backwards to free children first.
void collect(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform().children()) collect(child->gameObject(), out);
}
}  // namespace

void World::tearDown(GameObject& root) {
    structureChanged();
    // The tree's objects, on the world's reused stack (its hooks could tear down another tree meanwhile).
    const size_t first = tearDownStack_.size();
    collect(root, tearDownStack_);
    const size_t end = tearDownStack_.size();
    const auto subtree = [&](auto&& visit) {
        for (size_t i = first; i < end; ++i) visit(tearDownStack_[i]);
    };
    // Four passes over the whole tree: systems are told, components are disabled, destroyed hooks
    // run, memory is released. No hook in the first three can meet a sibling of this tree that has
    // been freed.
    subtree([&](GameObject* go) {
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->objectDestroyed(*this, *go);
    });
    subtree([&](GameObject* go) {
        go->activeInHierarchy_ = false;
        for (auto& c : go->components_) deactivateComponent(*c);
    });
    subtree([&](GameObject* go) {
        // A component whose object was never active had no onCreated, so it gets no onDestroyed
        // either.
        for (auto& c : go->components_)
            if (c->created_) c->onDestroyed();
    });
    // Release bottom-up so no transform points at a freed parent.
    root.transform_.detachFromParent();
    auto it = std::find(roots_.begin(), roots_.end(), &root);
    if (it != roots_.end()) roots_.erase(it);
    for (size_t i = end; i-- > first;) {
        GameObject* go = tearDownStack_[i];
        for (auto& c : go->components_) componentSlots().release(c->slot_);
        objectSlots().release(go->slot_);
        // The children were freed on earlier turns, so these pointers no longer lead anywhere and
        // are dropped before the object itself goes.
        go->transform_.children_.clear();
        go->transform_.parent_ = nullptr;
        --objectCount_;
        // Leaves a null entry instead of erasing, so the ownedIndex_ of the other objects stays
        // right until compactComponents. This is why walks over owned_ test for null.
        owned_[go->ownedIndex_].reset();
    }
    tearDownStack_.resize(first);
    needsCompaction_ = true;
}

void World::processDestroys() {
    if (!delayedDestroy_.empty()) {
        const double now = clock_.time() + 1e-9;
        for (size_t i = 0; i < delayedDestroy_.size();) {
            if (delayedDestroy_[i].at <= now || !delayedDestroy_[i].object) {
                // With no delay this marks the object and puts it in pendingDestroy_, which is
                // emptied further down in the same call. After the erase the next entry sits at i,
                // so i does not advance.
                if (GameObject* go = delayedDestroy_[i].object.get()) destroy(*go);
                delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }
    // Components first: their objects are still whole. Destroyed hooks may ask for more destroys.
    for (size_t i = 0; i < pendingComponentDestroy_.size(); ++i) {
        // destroy() has already marked the slot dead, so the lookup must accept dead ones. Null
        // means the component was released in the meantime.
        Component* c = componentSlots().getEvenIfDead(pendingComponentDestroy_[i]);
        if (!c) continue;
        GameObject& go = *c->object_;
        if (go.destroyRequested_) continue;  // goes with its object
        deactivateComponent(*c);
        if (c->created_) c->onDestroyed();
        SlotId id = c->slot_;
        // Searched after the hooks have run, because they may have added components and moved the
        // entries.
        auto owned = std::find_if(go.components_.begin(), go.components_.end(),
                                  [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        componentSlots().release(id);
        if (owned != go.components_.end()) go.components_.erase(owned);
        structureChanged();
        needsCompaction_ = true;
    }
    pendingComponentDestroy_.clear();
    // The two lists trade buffers, so both keep their capacity from frame to frame.
    while (!pendingDestroy_.empty()) {
        destroyBatch_.clear();
        destroyBatch_.swap(pendingDestroy_);
        // When a parent and its child are both queued, parent first, tearing down the parent frees
        // the child too; the child's id then gives null and is passed over.
        for (SlotId id : destroyBatch_)
            if (GameObject* go = objectSlots().getEvenIfDead(id)) tearDown(*go);
    }
    destroyBatch_.clear();
}

GameObject* World::instantiate(const GameObject& original, GameObject* parent) {
    RemapTable remap;
    building_ = true;
    GameObject* copy = cloneHierarchy(original, parent, remap);
    // Without a parent the copy takes the world pose as its local one: an original at local x = 1
    // under an unrotated, unscaled parent at x = 10 is copied to x = 11. Scale stays the
    // original's local scale.
    if (!parent) {
        copy->transform_.localPosition_ = original.transform_.position();
        copy->transform_.localRotation_ = original.transform_.rotation();
        copy->transform_.touch();
    }
    // Waits until the whole tree is cloned, as a field may refer to an object that comes later in
    // it.
    for (const auto& [from, to] : remap.objects)
        for (auto& c : to->components_) c->componentType().forEachField([&](const FieldInfo& f) { f.remap(*c, remap); });
    // Must be cleared first, since refreshActivation returns at once while building_ is set.
    building_ = false;
    refreshActivation(*copy);
    return copy;
}

GameObject* World::instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent) {
    RemapTable remap;
    building_ = true;
    GameObject* copy = cloneHierarchy(original, parent, remap);
    // The pose is set before activation, so the copy's created and enabled hooks already see it in
    // place.
    copy->transform_.setPosition(position);
    copy->transform_.setRotation(rotation);
    for (const auto& [from, to] : remap.objects)
        for (auto& c : to->components_) c->componentType().forEachField([&](const FieldInfo& f) { f.remap(*c, remap); });
    building_ = false;
    refreshActivation(*copy);
    return copy;
}

GameObject* World::cloneHierarchy(const GameObject& original, GameObject* parent, RemapTable& remap) {
    GameObject& go = makeObject(original.name_, parent);
    go.tag_ = original.tag_;
    go.layer_ = original.layer_;
    go.activeSelf_ = original.activeSelf_;
    go.transform_.localPosition_ = original.transform_.localPosition();
    go.transform_.localRotation_ = original.transform_.localRotation();
    go.transform_.localScale_ = original.transform_.localScale();
    go.transform_.touch();
    go.documentRoot_ = original.documentRoot_;
    remap.objects.push_back({original.slot_, &go});
    for (const auto& c : original.components_) {
        // Components marked destroyed but not yet released stay out of the copy.
        if (c->destroyed_) continue;
        std::unique_ptr<Component> copy = c->cloneComponent();
        if (!copy) {
            Log::warning("instantiate: " + c->componentType().name() + " on '" + original.name_ +
                         "' cannot be copied; a fresh one is added");
            copy = c->componentType().create();
        }
        if (copy) go.addComponent(std::move(copy));
    }
    for (const Transform* child : original.transform_.children_) cloneHierarchy(*child->owner_, &go, remap);
    // A copy of a document root roots its own copy.
    if (GameObject* root = original.documentRoot_.get(); root) {
        // The remap table holds parents before their children, so a root inside the copied tree is
        // found here. A root outside it is not, and the copy keeps the original's document root.
        if (GameObject* mapped = remap.find(root->slot_)) go.documentRoot_ = mapped;
    }
    return &go;
}

// --- lookups ---------------------------------------------------------------------------------------

GameObject* World::findImpl(std::string_view path, bool includeInactive) const {
    auto usable = [&](const GameObject* o) { return o && !o->isDestroyed() && (includeInactive || o->activeInHierarchy()); };
    const bool fromRoot = !path.empty() && path.front() == '/';
    if (fromRoot) path.remove_prefix(1);
    size_t slash = path.find('/');
    if (slash == std::string_view::npos && fromRoot) {
        for (GameObject* r : roots_)
            if (usable(r) && r->name() == path) return r;
        return nullptr;
    }
    if (slash == std::string_view::npos) {
        // The first match in creation order wins. usable also filters the null entries left by
        // tearDown.
        for (const auto& o : owned_)
            if (usable(o.get()) && o->name() == path) return o.get();
        return nullptr;
    }
    std::string_view rootName = path.substr(0, slash);
    // Roots may share a name, so the search goes on until one of them has the rest of the path.
    // For "A/B/C", B/C is looked up below each root named A, and whether the target itself is
    // usable decides.
    for (GameObject* r : roots_) {
        if (r->name() != rootName) continue;
        Transform* t = r->transform().find(path.substr(slash + 1));
        if (t && usable(&t->gameObject())) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::find(std::string_view p) const { return findImpl(p, false); }
GameObject* World::findIncludingInactive(std::string_view p) const { return findImpl(p, true); }

GameObject* World::findWithTag(std::string_view tag) const {
    for (const auto& o : owned_)
        if (o && !o->isDestroyed() && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

// Appends to out without clearing it, so results of several tags can be gathered in one vector.
void World::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (const auto& o : owned_)
        if (o && !o->isDestroyed() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
}

void World::setApplicationFocus(bool focused) {
    // Fixed before the hooks run, so components they create are not told of this change.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = componentSlots().get(components_[i]);
        if (c && c->enabledCalled_) c->onApplicationFocus(focused);
    }
    if (focusChanged.hasSubscribers()) focusChanged.raise(focused);
    // Losing focus may be the last moment the process gets (a phone ends paused apps): what the game
    // stored, also on hearing of the pause, is on disk before this returns.
    if (!focused) {
        Preferences::store().saveIfChanged();
        Preferences::store().flush();
    }
}

// --- scenes ----------------------------------------------------------------------------------------

void World::loadScene(std::string_view name) {
    // Records the request for processSceneLoad. Dropping the asynchronous one here, and the plain
    // one in loadSceneAsync, is what makes the last request win.
    pendingScene_.assign(name);
    pendingAsync_.reset();
}

// Reading and building happen in one go in processSceneLoad; the handle carries the activation
// gate and the done flag.
std::shared_ptr<SceneLoad> World::loadSceneAsync(std::string_view name) {
    auto load = std::make_shared<SceneLoad>();
    load->name_.assign(name);
    if (pendingAsync_) pendingAsync_->cancelled_ = true;
    pendingAsync_ = load;
    pendingScene_.clear();
    return load;
}

bool World::loadSceneNow(std::string_view name) { return loadSceneInternal(std::string(name)); }

void World::processSceneLoad() {
    std::string name;
    if (!pendingScene_.empty()) {
        // Empties the request before loading, so a loadScene call from the new scene's hooks stays
        // pending for the next frame.
        name.swap(pendingScene_);
    } else if (pendingAsync_ && pendingAsync_->allowActivation) {
        name = pendingAsync_->name_;
        pendingAsync_->done_ = true;
        pendingAsync_.reset();
    } else {
        return;
    }
    loadSceneInternal(name);
}

std::string World::assetPath(std::string_view relative) const {
    std::string rel(relative);
    // A levels folder given for tests replaces the levels it has; the others come from the assets.
    if (!config_.levelsDir.empty() && rel.rfind("levels/", 0) == 0) {
        // Drops the seven characters of "levels/": with levelsDir "t", "levels/level00.json"
        // becomes "t/level00.json".
        std::string replaced = config_.levelsDir + "/" + rel.substr(7);
        if (std::ifstream(replaced).good()) return replaced;
    }
    std::string base = config_.assetsDir.empty() ? std::string(SIGHTLINE_ASSETS_DIR) : config_.assetsDir;
    return base + "/" + rel;
}

bool World::loadSceneInternal(const std::string& name) {
    // Parsed before anything is torn down, so a document that cannot be read leaves the running
    // scene untouched.
    SceneBuilder builder(*this);
    const std::string file = assetPath("scenes/" + name + ".json");
    if (!builder.parseFile(file)) {
        Log::error("scene '" + name + "' not loaded: " + builder.error());
        return false;
    }
    // Tear the old scene down whole (disabled hooks, then destroyed hooks) before the new one's hooks.
    routines_.setRefusingStarts(true);
    std::vector<GameObject*> old;
    for (GameObject* r : roots_)
        if (!r->persistent_) old.push_back(r);
    for (GameObject* r : old) markDestroyed(*r);
    // Disables the whole old scene before the first tearDown, so no destroyed hook of one tree
    // runs while another old tree is still enabled. tearDown then finds enabledCalled_ false and
    // does not repeat onDisabled.
    for (GameObject* r : old) {
        std::vector<GameObject*> subtree;
        collect(*r, subtree);
        for (GameObject* go : subtree) {
            go->activeInHierarchy_ = false;
            for (auto& c : go->components_) deactivateComponent(*c);
        }
    }
    for (GameObject* r : old) tearDown(*r);
    // Lifted before the build, so the new scene's hooks can start routines.
    routines_.setRefusingStarts(false);
    pendingDestroy_.clear();
    // Delayed destroys of objects that survived the load keep their entries and their due times.
    delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                         [](const DelayedDestroy& d) { return !d.object; }),
                          delayedDestroy_.end());
    sceneName_ = name;
    sceneLevel_ = -1;  // until the build meets an include for the selected level
    clock_.markLevelLoaded();
    // The old scene is gone by now, so a failure here does not roll back: what was built stays,
    // sceneLoaded is still raised, and the caller gets false.
    bool ok = builder.build();
    if (!ok) Log::error("scene '" + name + "' built partly: " + builder.error());
    if (sceneLoaded.hasSubscribers()) sceneLoaded.raise(sceneName_);
    return ok;
}

// Adds to what is already in the world: unlike a scene load it tears nothing down, keeps the scene
// name and raises no event.
bool World::buildFromDocumentText(std::string_view text, std::string_view sourceName) {
    SceneBuilder builder(*this);
    if (!builder.parseText(text, std::string(sourceName))) {
        Log::error(builder.error());
        return false;
    }
    bool ok = builder.build();
    if (!ok) Log::error(builder.error());
    return ok;
}

}  // namespace sl
