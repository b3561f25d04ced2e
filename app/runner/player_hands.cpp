/*
 * Turns taps, drags and holds into a queue of pointer events and passes them to the UI system one
 * frame's batch at a time. The queueing calls send nothing themselves. beforeFrame delivers events
 * up to the next Gap through the same press, moveTo and release that a caller may use directly, so
 * both routes share each finger's down state and position. One queue serves all fingers, so
 * actions queued together play one after another.
 */
#include "app/runner/player_hands.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace sl::app {

PlayerHands::PlayerHands(World& world) : ui_(world.system<UiSystem>()) {}

void PlayerHands::tap(glm::vec2 at, int finger) {
    push({Event::Down, finger, at});
    push({Event::Gap, finger, at});
    push({Event::Up, finger, at});
    push({Event::Gap, finger, at});
}

void PlayerHands::drag(int finger, glm::vec2 from, glm::vec2 to, float stepPixels) {
    push({Event::Down, finger, from});
    push({Event::Gap, finger, from});
    // A drag across a few screens at most: a runaway distance must not queue millions of moves.
    constexpr float kMaxSteps = 4096;
    const float distance = glm::length(to - from);
    const float wanted = std::ceil(distance / std::max(stepPixels, 1.f));
    // 100 pixels at 15 a step gives 7 moves; a zero distance still gives one. A distance that is
    // not finite must not reach the integer cast, whose result would be undefined.
    const int steps = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 1.f, kMaxSteps)) : 1;
    for (int i = 1; i <= steps; ++i) {
        push({Event::Move, finger, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps))});
        push({Event::Gap, finger, to});
    }
    push({Event::Up, finger, to});
    push({Event::Gap, finger, to});
}

void PlayerHands::hold(int finger, glm::vec2 at, int frames) {
    push({Event::Down, finger, at});
    // With 2 frames the Up lands in the second batch after the Down; with 0 both go out together.
    for (int i = 0; i < frames; ++i) push({Event::Gap, finger, at});
    push({Event::Up, finger, at});
    push({Event::Gap, finger, at});
}

void PlayerHands::press(int finger, glm::vec2 at) {
    ui_.pointerDown(finger, at);
    down_[finger] = true;
    pos_[finger] = at;
}

void PlayerHands::moveTo(int finger, glm::vec2 at) {
    // Moves for a finger already lifted are dropped, so they cannot reach the UI without a press.
    if (!down_[finger]) return;
    ui_.pointerMove(finger, at);
    pos_[finger] = at;
}

void PlayerHands::release(int finger) {
    if (!down_[finger]) return;
    ui_.pointerUp(finger, pos_[finger]);
    down_[finger] = false;
}

bool PlayerHands::isDown(int finger) const { return down_[finger]; }
glm::vec2 PlayerHands::position(int finger) const { return pos_[finger]; }

void PlayerHands::beforeFrame() {
    // Deliver events up to the next gap: one frame's worth.
    while (!queue_.empty()) {
        Event e = queue_.front();
        queue_.pop_front();
        if (e.kind == Event::Gap) break;
        if (e.kind == Event::Down) press(e.finger, e.at);
        else if (e.kind == Event::Move) moveTo(e.finger, e.at);
        else release(e.finger);
    }
}

}  // namespace sl::app
