// The full-screen movie layer. We ship no video decoder: a movie name resolves to a short sequence of our
// own, drawn with UI images and texts, so "StudioSplash.mp4" plays assets/movies/StudioSplash.json (the
// extension is dropped). The movie covers the screen on black, above every canvas, runs on real time
// (whatever the time scale), and a touch anywhere cancels it when the caller allows that. It holds its
// caller the way a platform movie call does: the caller waits while the player is alive
// (`while (movie) co_await sl::nextFrame();` on a Ref), and the player's object is destroyed when the
// movie ends or is cancelled.
//
// Sequence document:
//   {"duration": 3.6, "background": "#000000",
//    "layers": [{"kind": "text", "text": "SIGHTLINE", "fontSize": 120, "position": [0, 40], "size": [900, 150],
//                "color": "#ffffff", "show": [0.6, 3.1], "fade": 0.4, "scale": [0.9, 1.0]},
//               {"kind": "image", "shape": "ring", "shapeParam": 0.06, ...}]}
// position is the element's centre from the screen's centre and size its extent, in units of a 1280x720
// canvas; show is the time span in which it is drawn, fading in and out over `fade` seconds at its ends;
// scale goes from the first to the second value over the span. kind is "image" (shape "rect", "circle",
// "ring" or "roundedRect") or "text".
// Depends on: engine/core (component, world), engine/ui (canvas, image, text, pointer handler).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/ui/pointer_handler.h"

namespace sl {

class Graphic;
class World;

class FullScreenMovie : public Component, public PointerHandler {
    SL_COMPONENT(FullScreenMovie, Component)
public:
    struct Layer {
        bool isText = false;
        std::string text;
        float fontSize = 48.f;
        int shape = 0;  // Image::Shape
        float shapeParam = 0.f;
        glm::vec2 position{0.f}, size{100.f};
        glm::vec4 color{1.f};
        float showFrom = 0.f, showTo = 1e9f;
        float fade = 0.f;
        float scaleFrom = 1.f, scaleTo = 1.f;
    };
    struct Sequence {
        double duration = 0;
        glm::vec4 background{0.f, 0.f, 0.f, 1.f};
        std::vector<Layer> layers;
    };

    // Starts `movieName` on a root object of its own. Null, with one log line, when there is no such
    // sequence (the caller then goes on at once).
    static FullScreenMovie* play(World& world, std::string_view movieName, bool cancelOnTouch = true);
    // "StudioSplash.mp4" -> "movies/StudioSplash".
    static std::string sequenceName(std::string_view movieName);
    // Reads a sequence; false with `error` set when it does not read.
    static bool parseSequence(const std::string& text, Sequence& out, std::string& error);

    // A layer's alpha factor and scale at `t` seconds of the movie.
    static float layerAlpha(const Layer& layer, double t);
    static float layerScale(const Layer& layer, double t);

    bool cancelOnTouch = true;

    double elapsed() const { return elapsed_; }
    double duration() const { return sequence_.duration; }
    bool wasCancelled() const { return cancelled_; }
    // Ends the movie now (its object goes at the end of the frame).
    void cancel();

    unsigned pointerEvents() const override { return kPointerDown; }
    void onPointerDown(const PointerEvent&) override;

protected:
    void onUpdate() override;

private:
    void build();
    void apply();
    void finish();

    Sequence sequence_;
    std::vector<Ref<Graphic>> graphics_;
    double elapsed_ = 0;
    bool cancelled_ = false;
    bool finished_ = false;
};

}  // namespace sl
