// Shared fixtures for the UI tests: a world with a 1280x720 screen, helpers that build canvases and
// elements in canvas units (from their lower-left corner), and a pointer handler that records what it gets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace sl::test {

// Records each hook as "label.kind#pointer" (with "!" for a cancelled event) into a shared journal.
class Probe : public Component, public PointerHandler {
public:
    std::string label = "probe";
    unsigned takes = kPointerDown | kPointerUp | kPointerClick | kPointerDragAll;
    bool dragOnPress = false;
    std::vector<std::string>* journal = nullptr;
    std::vector<PointerEvent> events;  // every event, in order

    unsigned pointerEvents() const override { return takes; }
    bool dragStartsOnPress() const override { return dragOnPress; }
    void onPointerDown(const PointerEvent& e) override { note("down", e); }
    void onPointerUp(const PointerEvent& e) override { note("up", e); }
    void onPointerClick(const PointerEvent& e) override { note("click", e); }
    void onBeginDrag(const PointerEvent& e) override { note("begin", e); }
    void onDrag(const PointerEvent& e) override { note("drag", e); }
    void onEndDrag(const PointerEvent& e) override { note("end", e); }

private:
    void note(const char* kind, const PointerEvent& e) {
        events.push_back(e);
        if (journal)
            journal->push_back(label + "." + kind + "#" + std::to_string(e.pointerId) + (e.cancelled ? "!" : ""));
    }
};

class UiTest : public ::testing::Test {
protected:
    World world;
    UiSystem& ui = world.system<UiSystem>();
    Input& input = world.system<Input>();
    std::vector<std::string> journal;

    Canvas& makeCanvas(const std::string& name, int sortOrder = 0) {
        GameObject& go = world.createObject(name);
        auto* c = go.addComponent<Canvas>();
        c->sortOrder = sortOrder;
        return *c;
    }
    // An element with an image, placed by its lower-left corner in its parent's rect.
    GameObject& element(const std::string& name, GameObject& parent, glm::vec2 corner, glm::vec2 size) {
        GameObject& go = world.createObject(name, &parent);
        auto* rt = go.addComponent<RectTransform>();
        rt->place({0.f, 0.f}, corner, size, {0.f, 0.f});
        go.addComponent<Image>();
        return go;
    }
    Probe& probe(GameObject& go, const std::string& label) {
        auto* p = static_cast<Probe*>(go.addComponent(std::make_unique<Probe>()));
        p->label = label;
        p->journal = &journal;
        return *p;
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.step(1.0 / 60.0);
    }
    void tap(int id, glm::vec2 at) {
        ui.pointerDown(id, at);
        ui.pointerUp(id, at);
    }
};

}  // namespace sl::test
