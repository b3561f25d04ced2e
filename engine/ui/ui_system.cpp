/*
 * Turns queued pointer events into handler calls once per frame. A down is hit-tested from the top
 * canvas, and the handlers found for it are kept in a Press record, which the later moves and the
 * up of the same id look up. Handlers may hide or destroy objects while they run, so they are held
 * as Refs, resolved at each call, and the open presses are checked after each event. A press whose
 * target has gone is closed for its handlers at once, but its record stays until the pointer
 * lifts. The canvas order and its top-most modal canvas limit both what can be hit and which
 * presses stay open.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_tree.h"

namespace sl {

UiSystem::UiSystem(World& world) : world_(world), input_(world.system<Input>()) {}

UiSystem::~UiSystem() = default;

// Each side is kept at one pixel or more, so a window reporting 0 by 0 leaves no zero for a later
// division.
void UiSystem::setScreenSize(glm::vec2 pixels) { screen_ = glm::max(pixels, glm::vec2(1.f)); }

// Checked here and not in the setter, because the screen may change afterwards: an area reaching
// to x 1240 fits a width of 1280, but gives way to the whole screen once the width is 1000.
ScreenRect UiSystem::safeArea() const {
    const ScreenRect whole{{0.f, 0.f}, screen_};
    if (safe_.size.x < 1.f || safe_.size.y < 1.f) return whole;
    if (safe_.min.x < 0.f || safe_.min.y < 0.f || safe_.max().x > screen_.x || safe_.max().y > screen_.y) return whole;
    return safe_;
}

// --- canvases ----------------------------------------------------------------------------------------

void UiSystem::addCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    Ref<Canvas> ref(&canvas);
    // Adding a canvas that is already listed changes nothing, so it never appears twice.
    if (std::find(canvases_.begin(), canvases_.end(), ref) == canvases_.end()) canvases_.push_back(ref);
}

void UiSystem::removeCanvas(Canvas& canvas) {
    const SlotId slot = canvas.slot();
    std::erase_if(canvases_, [slot](const Ref<Canvas>& c) { return !c || c.slot() == slot; });
}

// Rebuilt on each call in one shared buffer. hitTest, findButton and isBelowModal call this too,
// so a reference held across them sees the list refilled. Canvases nested in another are left out;
// only roots are listed.
const std::vector<Canvas*>& UiSystem::canvasesInDrawOrder() const {
    ordered_.clear();
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || ui::rootCanvasOf(c->gameObject()) != c) continue;
        ordered_.push_back(c);
    }
    // First-enable orders are unique, so this order is total and the same on every run.
    std::sort(ordered_.begin(), ordered_.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->enableOrder() < b->enableOrder();
    });
    return ordered_;
}

// Scans from the top: with modal canvases at 1 and 3 the result is 3. A result of 0 also fits a
// modal canvas at the very bottom, and either way nothing is shut out.
size_t UiSystem::lowestReachable(const std::vector<Canvas*>& ordered) {
    for (size_t i = ordered.size(); i-- > 0;)
        if (ordered[i]->modal) return i;
    return 0;
}

// A canvas missing from the draw order, being disabled or nested, gives false. That is why
// isReachable asks with the root canvas.
bool UiSystem::isBelowModal(const Canvas& canvas) const {
    const std::vector<Canvas*>& canvases = canvasesInDrawOrder();
    const size_t lowest = lowestReachable(canvases);
    for (size_t i = 0; i < lowest; ++i)
        if (canvases[i] == &canvas) return true;
    return false;
}

bool UiSystem::isReachable(const GameObject& object) const {
    if (!isOnScreen(object)) return false;
    const Canvas* canvas = ui::rootCanvasOf(object);
    return canvas && !isBelowModal(*canvas);
}

// --- questions ---------------------------------------------------------------------------------------

UiSystem::Hit UiSystem::hitTest(glm::vec2 point) const {
    const std::vector<Canvas*>& canvases = canvasesInDrawOrder();
    const size_t lowest = lowestReachable(canvases);
    for (size_t i = canvases.size(); i-- > lowest;) {
        Hit top;
        ui::walk(*canvases[i], [&](GameObject& object, const UiLayout& layout) {
            if (!layout.screenRect().contains(point)) return;
            for (const auto& c : object.components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                // The slot lookup leaves out a component that is still in the object's list but
                // whose slot no longer resolves.
                if (g && g->raycastTarget && g->isShown() && componentSlots().get(g->slot())) {
                    top = {&object, g, canvases[i]};  // later in draw order is on top: keep overwriting
                    break;
                }
            }
        });
        // Any hit ends the search, so a lower canvas is tried only where this one has nothing that
        // takes pointers.
        if (top.object) return top;
    }
    return {};
}

bool UiSystem::isPointerDown(int id) const {
    return std::any_of(presses_.begin(), presses_.end(), [id](const Press& p) { return p.id == id; });
}

bool UiSystem::isOnScreen(const GameObject& object) const {
    return object.activeInHierarchy() && !object.isDestroyed() && ui::rootCanvasOf(object) != nullptr;
}

Button* UiSystem::findButton(std::string_view tagOrName, bool clickableOnly) const {
    const std::vector<Canvas*>& canvases = canvasesInDrawOrder();
    const size_t lowest = clickableOnly ? lowestReachable(canvases) : 0;
    for (size_t i = canvases.size(); i-- > lowest;) {
        Button* found = nullptr;
        ui::walk(*canvases[i], [&](GameObject& object, const UiLayout&) {
            if (object.tag() != tagOrName && object.name() != tagOrName) return;
            Button* b = object.getComponent<Button>();
            // Overwritten on each match, so of several matching buttons in a canvas the last
            // drawn, the top one, is returned.
            if (b && b->isActiveAndEnabled() && (!clickableOnly || b->interactable)) found = b;
        });
        if (found) return found;
    }
    return nullptr;
}

ScreenRect UiSystem::screenRectOf(const GameObject& object) const {
    UiLayout layout;
    return ui::layoutOf(object, layout) ? layout.screenRect() : ScreenRect{};
}

// --- dispatch ----------------------------------------------------------------------------------------

void UiSystem::beginFrame(World&) {
    // Must come before the dispatch, which writes this frame's touches into input_.
    input_.beginTouchFrame();
    checkCancels();  // what the last frame hid
    // Pointers queued by handlers during the dispatch wait for the next frame.
    dispatching_.swap(queue_);
    for (const Queued& q : dispatching_) {
        handle(q);
        // Checked after each event and not once at the end: if a down handler hides the button,
        // the press is closed before an up queued in the same frame could click it.
        checkCancels();
    }
    // Keeps its capacity, and the next swap hands the empty buffer to queue_.
    dispatching_.clear();
}

void UiSystem::handle(const Queued& q) {
    switch (q.kind) {
        case Queued::Down: down(q.id, q.position); break;
        case Queued::Move: move(q.id, q.position); break;
        case Queued::Up: up(q.id, q.position); break;
        case Queued::Cancel:
            // A cancel carries no position, so the last known one is used. This has to run before
            // cancel(), which erases the press.
            if (const Press* p = find(q.id)) input_.touchUp(q.id, p->position, true);
            cancel(q.id, true);
            break;
        case Queued::CancelAll: {
            // Each round erases the front press, so the loop ends; iterating over presses_ here
            // would break on the erase.
            while (!presses_.empty()) {
                const int id = presses_.front().id;
                input_.touchUp(id, presses_.front().position, true);
                cancel(id, true);
            }
            break;
        }
    }
}

UiSystem::Press UiSystem::newPress() {
    Press p;
    for (auto* list : {&p.downHandlers, &p.dragHandlers}) {
        if (spareLists_.empty()) break;
        *list = std::move(spareLists_.back());
        spareLists_.pop_back();
        // retire() moves lists in with their old references still inside.
        list->clear();
    }
    return p;
}

// Empties the press's lists, so call it only when the press is finished. A list without capacity
// would save no allocation and is not kept.
void UiSystem::retire(Press& press) {
    for (auto* list : {&press.downHandlers, &press.dragHandlers})
        if (list->capacity() > 0) spareLists_.push_back(std::move(*list));
}

UiSystem::Press* UiSystem::find(int id) {
    for (Press& p : presses_)
        if (p.id == id) return &p;
    return nullptr;
}

PointerEvent UiSystem::eventFor(const Press& p, glm::vec2 delta) const {
    PointerEvent e;
    e.pointerId = p.id;
    e.position = p.position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.pressTime = p.pressTime;
    e.canvas = p.canvas;
    e.pressedObject = p.hit;
    e.dragging = p.dragging;
    e.cancelled = p.cancelled;
    return e;
}

// The first object with a match ends the climb, and `out` holds the matching components of that
// object alone. `stop` itself is still searched, because the test for it comes after its
// components. When nothing matches, the result is null and `out` is empty.
GameObject* UiSystem::collectHandlers(GameObject& from, const GameObject& stop, unsigned kinds,
                                      std::vector<Ref<Component>>& out) {
    out.clear();
    for (Transform* t = &from.transform(); t; t = t->parent()) {
        GameObject& object = t->gameObject();
        for (const auto& c : object.components()) {
            if (!c->isActiveAndEnabled() || !componentSlots().get(c->slot())) continue;
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && (h->pointerEvents() & kinds)) out.push_back(Ref<Component>(c.get()));
        }
        if (!out.empty()) return &object;
        if (&object == &stop) break;
    }
    return nullptr;
}

// A handler disabled since the press began is skipped unless evenIfDisabled is set, which the
// closing calls do so that a handler that saw the down also sees the up. A destroyed one is
// skipped either way.
template <class Hook>
void UiSystem::deliver(const std::vector<Ref<Component>>& handlers, const PointerEvent& e, bool evenIfDisabled,
                       Hook hook) {
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.get();  // read at each step: an earlier handler may destroy a later one
        if (!c || (!evenIfDisabled && !c->isActiveAndEnabled())) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c)) hook(*h, e);
    }
}

void UiSystem::down(int id, glm::vec2 position) {
    if (find(id)) cancel(id, true);  // the platform lost this pointer's up: close that press first

    Press p = newPress();
    p.id = id;
    p.position = p.pressPosition = position;
    p.pressTime = world_.clock().realtime();
    const Hit hit = hitTest(position);
    bool dragOnPress = false;
    if (hit.object) {
        p.hit = ObjectRef(hit.object);
        p.graphic = Ref<Component>(hit.graphic);
        p.canvas = Ref<Canvas>(hit.canvas);
        const GameObject& stop = hit.canvas->gameObject();
        // The three searches are independent, so press, click and drag may go to different
        // objects: a button inside a draggable panel can take the click while the panel takes the
        // drag.
        collectHandlers(*hit.object, stop, kPointerDown, p.downHandlers);
        // Only the object is kept; up() gathers the click handlers again at the release point.
        p.clickObject = ObjectRef(collectHandlers(*hit.object, stop, kPointerClick, clickScratch_));
        p.dragObject = ObjectRef(collectHandlers(*hit.object, stop, kPointerDragAll, p.dragHandlers));
        for (const auto& ref : p.dragHandlers)
            if (auto* h = dynamic_cast<PointerHandler*>(ref.get()); h && h->dragStartsOnPress()) dragOnPress = true;
    }
    p.eligibleForClick = static_cast<bool>(p.clickObject);
    input_.touchDown(id, position);

    downScratch_ = p.downHandlers;  // a handler may end the press: deliver from a copy
    const PointerEvent e = eventFor(p, {0.f, 0.f});
    // Stored before delivery, so isPointerDown is already true inside onPointerDown. The press is
    // moved from here, hence the event and the copy are made first.
    presses_.push_back(std::move(p));
    deliver(downScratch_, e, false, [](PointerHandler& h, const PointerEvent& ev) { h.onPointerDown(ev); });
    if (dragOnPress)
        if (const Press* now = find(id); now && !now->cancelled) beginDrag(id, {0.f, 0.f});
}

void UiSystem::beginDrag(int id, glm::vec2 delta) {
    Press* p = find(id);
    if (!p) return;
    // Set before the event is built, so onBeginDrag sees dragging as true.
    p->dragging = true;
    // The drag belongs to another object than the click: the press no longer clicks.
    if (!(p->dragObject == p->clickObject)) p->eligibleForClick = false;
    dragScratch_ = p->dragHandlers;
    deliver(dragScratch_, eventFor(*p, delta), false, [](PointerHandler& h, const PointerEvent& ev) { h.onBeginDrag(ev); });
}

void UiSystem::move(int id, glm::vec2 position) {
    input_.touchMove(id, position);
    Press* p = find(id);
    if (!p) return;
    const glm::vec2 delta = position - p->position;
    p->position = position;
    // A cancelled press still follows its pointer's position but delivers nothing.
    if (p->cancelled || !p->dragObject) return;
    // The distance is taken from the press point, not from the last move: steps of 4 pixels in one
    // direction begin a drag on the third, at 12 against the default threshold of 10.
    if (!p->dragging) {
        // The move that crosses the threshold begins the drag; drags follow from the next move, so a
        // handler that adds up deltas from the begin on sees every pixel once.
        if (glm::length(position - p->pressPosition) >= dragThreshold_) beginDrag(id, delta);
        return;
    }
    // The hot path of a swipe: copy into a kept buffer (a handler may end the press) without allocating.
    dragScratch_ = p->dragHandlers;
    deliver(dragScratch_, eventFor(*p, delta), false, [](PointerHandler& h, const PointerEvent& ev) { h.onDrag(ev); });
}

void UiSystem::up(int id, glm::vec2 position) {
    input_.touchUp(id, position, false);
    Press* p = find(id);
    if (!p) return;
    const glm::vec2 delta = position - p->position;
    p->position = position;
    // Taken out of presses_ before any handler runs, so isPointerDown is already false inside
    // them.
    Press done = std::move(*p);
    std::erase_if(presses_, [id](const Press& q) { return q.id == id; });
    if (done.cancelled) {  // its up was delivered when it was cancelled
        retire(done);
        return;
    }

    const PointerEvent e = eventFor(done, delta);
    deliver(done.downHandlers, e, true, [](PointerHandler& h, const PointerEvent& ev) { h.onPointerUp(ev); });
    // The hit test is repeated after the up handlers have run. A click needs the nearest click
    // taker under the release point to be the one pressed, so sliding between two children of a
    // button still clicks, while sliding off it, or a panel opened over it by an up handler, does
    // not.
    if (done.eligibleForClick) {
        const Hit hit = hitTest(position);
        if (hit.object) {
            GameObject* over = collectHandlers(*hit.object, hit.canvas->gameObject(), kPointerClick, clickScratch_);
            if (over && over == done.clickObject.get())
                deliver(clickScratch_, e, false, [](PointerHandler& h, const PointerEvent& ev) { h.onPointerClick(ev); });
        }
    }
    if (done.dragging)
        deliver(done.dragHandlers, e, true, [](PointerHandler& h, const PointerEvent& ev) { h.onEndDrag(ev); });
    retire(done);
}

// With `lifted` false the press stays in presses_, marked cancelled, so the rest of its moves and
// its up are swallowed. With `lifted` true it is erased as well. A press cancelled earlier gets no
// second up.
void UiSystem::cancel(int id, bool lifted) {
    Press* p = find(id);
    if (!p) return;
    if (!p->cancelled) {
        p->cancelled = true;
        const PointerEvent e = eventFor(*p, {0.f, 0.f});
        downScratch_ = p->downHandlers;
        // Left empty unless a drag had begun, so no handler gets an end without a begin.
        dragScratch_.clear();
        if (p->dragging) dragScratch_ = p->dragHandlers;
        deliver(downScratch_, e, true, [](PointerHandler& h, const PointerEvent& ev) { h.onPointerUp(ev); });
        deliver(dragScratch_, e, true, [](PointerHandler& h, const PointerEvent& ev) { h.onEndDrag(ev); });
    }
    if (!lifted) return;
    if (Press* gone = find(id)) retire(*gone);  // found again: a handler may have queued, never removed, presses
    std::erase_if(presses_, [id](const Press& q) { return q.id == id; });
}

// A press that hit nothing has no valid slot and is left alone, while a destroyed target keeps its
// slot but resolves to null and so closes the press.
bool UiSystem::shouldCancel(const Press& p) const {
    if (p.cancelled || !p.hit.slot().valid()) return false;  // already closed, or it pressed nothing
    const GameObject* object = p.hit.get();
    if (!object || !object->activeInHierarchy()) return true;
    const Component* graphic = p.graphic.get();
    if (!graphic || !graphic->isActiveAndEnabled()) return true;
    const Canvas* canvas = p.canvas.get();
    // A modal canvas that opens above the pressed one also ends the press.
    if (!canvas || !canvas->isActiveAndEnabled() || isBelowModal(*canvas)) return true;
    // One lost handler closes the press for all of them.
    for (const auto* list : {&p.downHandlers, &p.dragHandlers})
        for (const Ref<Component>& ref : *list)
            if (!ref || !ref->isActiveAndEnabled()) return true;
    return false;
}

void UiSystem::checkCancels() {
    // Passing false only marks the press and erases nothing, so the index stays valid through the
    // loop.
    for (size_t i = 0; i < presses_.size(); ++i)
        if (shouldCancel(presses_[i])) cancel(presses_[i].id, false);
}

}  // namespace sl
