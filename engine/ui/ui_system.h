// The world's UI: the screen size, the canvases, and the pointer dispatch.
//
// The platform layer (the window, the headless runner, a test) queues pointers as they happen: down, move
// and up with the pointer's id and its position in screen pixels, origin BOTTOM-LEFT, Y up (the window
// flips its windowing system's top-left coordinates). Fingers and the mouse take the same path; any number
// may be down at once, each followed by its id. At the start of the next frame (beginFrame) the queue is
// dispatched in order (see pointer_handler.h for who receives what):
//   - a press goes to the top-most element under it that takes pointers: canvases by sort order, then the
//     later sibling and the child over the earlier and the parent; only active, enabled raycast targets.
//     A non-interactable button still takes the press (and blocks what is under it) but makes no click.
//   - a drag begins once the pointer has moved dragThreshold pixels from where it went down.
//   - a down and an up queued in the same frame are one press and one click.
//   - when the pressed element (the graphic hit, its canvas, or a handler that took the press or the drag)
//     is hidden, disabled or destroyed mid-press, the handlers get a cancelled up (and end of drag) at once
//     after the event that hid it, or at the start of the next frame; the pointer is then ignored until it
//     lifts. So a hold never sticks.
// Touch records for Input (id, position, phase) are kept from the same queue.
// Depends on: engine/core world_system.h, ref.h; pointer_event.h, ui_geometry.h.
#pragma once

#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world_system.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_geometry.h"

namespace sl {

class Button;
class Canvas;
class Component;
class GameObject;
class Graphic;
class Input;
class World;

class UiSystem : public WorldSystem {
public:
    static constexpr float kDefaultDragThreshold = 10.f;

    explicit UiSystem(World& world);
    ~UiSystem() override;

    // --- the screen (the window's drawable, or the headless runner's 1280x720) -------------------------
    void setScreenSize(glm::vec2 pixels);
    glm::vec2 screenSize() const { return screen_; }
    // The part of the screen clear of notches and rounded corners (pixels, origin bottom-left), as the
    // platform reports it; canvases marked safeArea lay out inside it. An empty rect (the default) or one
    // reaching outside the screen means the whole screen.
    void setSafeArea(ScreenRect pixels) { safe_ = pixels; }
    ScreenRect safeArea() const;
    void setDragThreshold(float pixels) { dragThreshold_ = pixels; }
    float dragThreshold() const { return dragThreshold_; }

    // --- pointers, queued by the platform (screen pixels, origin bottom-left) -----------------------------
    void pointerDown(int id, glm::vec2 position) { queue_.push_back({Queued::Down, id, position}); }
    void pointerMove(int id, glm::vec2 position) { queue_.push_back({Queued::Move, id, position}); }
    void pointerUp(int id, glm::vec2 position) { queue_.push_back({Queued::Up, id, position}); }
    // The platform lost the pointer (a cancelled touch): a cancelled up, no click.
    void pointerCancel(int id) { queue_.push_back({Queued::Cancel, id, {}}); }
    // Every pointer down now is cancelled (the application lost focus).
    void cancelAllPointers() { queue_.push_back({Queued::CancelAll, 0, {}}); }

    // --- questions ------------------------------------------------------------------------------------
    struct Hit {
        GameObject* object = nullptr;
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr;
    };
    // The element a press at this point would hit now.
    Hit hitTest(glm::vec2 screenPoint) const;
    bool isPointerDown(int id) const;
    int pointersDown() const { return static_cast<int>(presses_.size()); }
    // True when the object is drawn: active, on an active enabled canvas.
    bool isOnScreen(const GameObject& object) const;
    // True when the object is on screen and no modal canvas lies over its canvas (it can take a press).
    bool isReachable(const GameObject& object) const;
    bool isBelowModal(const Canvas& canvas) const;
    // A button whose object has that tag or that name, shown on a canvas; with clickableOnly, also
    // interactable and not under a modal canvas. The first in draw order from the top; none when there is none.
    Button* findButton(std::string_view tagOrName, bool clickableOnly = true) const;
    // Where an element is on the screen (its rect, or its parent's when it has none); empty when it is
    // not on a canvas. With findButton, what a script needs to press a button as a finger would.
    ScreenRect screenRectOf(const GameObject& object) const;
    // Root canvases, bottom first (the order they draw in). Valid until the next call.
    const std::vector<Canvas*>& canvasesInDrawOrder() const;

    // The index in `ordered` of the top-most modal canvas (0 when none): canvases below it take no pointers.
    static size_t lowestReachable(const std::vector<Canvas*>& ordered);

    // --- called by Canvas -------------------------------------------------------------------------------
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    uint64_t nextCanvasOrder() { return ++canvasOrder_; }

    void beginFrame(World& world) override;

private:
    struct Queued {
        enum Kind { Down, Move, Up, Cancel, CancelAll } kind;
        int id;
        glm::vec2 position;
    };
    struct Press {
        int id = 0;
        glm::vec2 position{0.f}, pressPosition{0.f};
        double pressTime = 0;
        ObjectRef hit;
        Ref<Component> graphic;
        Ref<Canvas> canvas;
        std::vector<Ref<Component>> downHandlers;
        ObjectRef clickObject;
        ObjectRef dragObject;
        std::vector<Ref<Component>> dragHandlers;
        bool dragging = false;
        bool eligibleForClick = false;
        bool cancelled = false;
    };

    void handle(const Queued& q);
    void down(int id, glm::vec2 position);
    void move(int id, glm::vec2 position);
    void up(int id, glm::vec2 position);
    void cancel(int id, bool lifted);
    void beginDrag(int id, glm::vec2 delta);
    void checkCancels();
    bool shouldCancel(const Press& p) const;
    Press* find(int id);
    // Presses come and go with every tap: their handler lists are kept for the next press, so a tap on the
    // fire button costs no allocation once the first few have been made.
    Press newPress();
    void retire(Press& press);
    PointerEvent eventFor(const Press& p, glm::vec2 delta) const;
    // From `from` up to `stop`, the nearest object with active, enabled handlers taking `kinds`.
    static GameObject* collectHandlers(GameObject& from, const GameObject& stop, unsigned kinds,
                                       std::vector<Ref<Component>>& out);
    // Calls `hook` on each live handler; `evenIfDisabled` for the up and end-of-drag that close a press.
    template <class Hook>
    static void deliver(const std::vector<Ref<Component>>& handlers, const PointerEvent& e, bool evenIfDisabled,
                        Hook hook);

    World& world_;
    Input& input_;
    glm::vec2 screen_{1280.f, 720.f};
    ScreenRect safe_{};
    float dragThreshold_ = kDefaultDragThreshold;
    std::vector<Queued> queue_, dispatching_;
    std::vector<Press> presses_;
    std::vector<Ref<Component>> dragScratch_, downScratch_, clickScratch_;
    std::vector<std::vector<Ref<Component>>> spareLists_;
    std::vector<Ref<Canvas>> canvases_;
    mutable std::vector<Canvas*> ordered_;
    uint64_t canvasOrder_ = 0;
};

}  // namespace sl
