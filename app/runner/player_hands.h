// The runner's fingers: pointer presses, drags and releases spread over frames, fed to the UI system the
// way the window feeds real touches (pixels, bottom-left origin, a 1280x720 screen). Each action is a
// short queue of pointer events, one batch per frame; the runner asks whether the hands are idle.
// Depends on: engine/ui/ui_system.h.
#pragma once

#include <deque>
#include <glm/vec2.hpp>

namespace sl {
class World;
class UiSystem;
}  // namespace sl

namespace sl::app {

// Finger ids by purpose, so a held look drag and a fire press never share one.
enum Finger : int { kTapFinger = 1, kLookFinger = 2, kSliderFinger = 3, kFireFinger = 4 };

// Where a finger on the look area goes down: left of centre, clear of the HUD's buttons, texts and slider.
inline constexpr glm::vec2 kLookAreaPoint{420.f, 330.f};

class PlayerHands {
public:
    explicit PlayerHands(World& world);

    // A press and release at one point: down now, up next frame.
    void tap(glm::vec2 at, int finger = kTapFinger);
    // Down at `from`, moves of at most `stepPixels` per frame to `to`, up in the frame after.
    void drag(int finger, glm::vec2 from, glm::vec2 to, float stepPixels = 15.f);
    // Down now, up `frames` frames later.
    void hold(int finger, glm::vec2 at, int frames);
    // A finger that stays down and is moved frame by frame (the aim loop).
    void press(int finger, glm::vec2 at);
    void moveTo(int finger, glm::vec2 at);
    void release(int finger);
    bool isDown(int finger) const;
    glm::vec2 position(int finger) const;

    // Sends this frame's batch; call once before each world step.
    void beforeFrame();
    bool idle() const { return queue_.empty(); }

private:
    struct Event {
        enum Kind { Down, Move, Up, Gap } kind;
        int finger;
        glm::vec2 at;
    };
    void push(Event e) { queue_.push_back(e); }

    UiSystem& ui_;
    std::deque<Event> queue_;
    bool down_[8] = {};
    glm::vec2 pos_[8] = {};
};

}  // namespace sl::app
