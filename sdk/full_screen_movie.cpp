/*
 * Turns a JSON sequence into a tree of UI objects and animates it until its time runs out or it is
 * cancelled. play loads and parses the text, then builds one graphic per layer under a root
 * object. From then on each update advances the elapsed time, and apply recomputes every layer's
 * alpha and scale from that time alone, so no animation state builds up between frames. The
 * natural end and a cancel both go through finish, which destroys the root and everything under
 * it.
 */
#include "sdk/full_screen_movie.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sl {

SL_DEFINE_COMPONENT(FullScreenMovie, Component) { t.field("cancelOnTouch", &FullScreenMovie::cancelOnTouch); }

namespace {

// A sort order meant to exceed that of the other canvases; one given a higher number would no
// longer be covered.
constexpr int kAboveEverything = 10000;

// Takes an array of 3 or 4 numbers, used as they are with no clamping, or a string of "#" and 6 or
// 8 hex digits. "#ff8000" is read as the pairs ff, 80 and 00, giving 1.0, 0.502 and 0.0.
bool readColour(const nlohmann::json& j, glm::vec4& out) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            out[static_cast<int>(i)] = j[i].get<float>();
        }
        if (j.size() == 3) out.a = 1.f;
        return true;
    }
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Starting from ones leaves alpha at 1 when the string has just three pairs.
    glm::vec4 c{1.f};
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        char* end = nullptr;
        const std::string pair = s.substr(i, 2);
        const long v = std::strtol(pair.c_str(), &end, 16);
        // Parsing has to stop at the end of the pair, so "g0" or "1z" rejects the whole colour.
        if (!end || *end != '\0') return false;
        c[static_cast<int>(k)] = static_cast<float>(v) / 255.f;
    }
    out = c;
    return true;
}

bool readVec2(const nlohmann::json& j, glm::vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

// The result is an int because the header stores the shape without including the image type; build
// casts it back.
bool readShape(const std::string& name, int& out) {
    if (name == "rect") out = static_cast<int>(Image::Shape::Rect);
    else if (name == "circle") out = static_cast<int>(Image::Shape::Circle);
    else if (name == "ring") out = static_cast<int>(Image::Shape::Ring);
    else if (name == "roundedRect") out = static_cast<int>(Image::Shape::RoundedRect);
    else return false;
    return true;
}

}  // namespace

std::string FullScreenMovie::sequenceName(std::string_view movieName) {
    std::string name(movieName);
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // A dot counts as the start of an extension when it comes after the last slash.
    // "intro/v1.2/Splash" therefore keeps its full path, while "intro/Splash.mp4" loses ".mp4".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
    return "movies/" + name;
}

bool FullScreenMovie::parseSequence(const std::string& text, Sequence& out, std::string& error) {
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check reports together with documents that are not objects.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Filled on the side and moved to the caller at the very end, so a document rejected halfway
    // leaves the caller's sequence as it was.
    Sequence s;
    auto duration = doc.find("duration");
    if (duration == doc.end() || !duration->is_number() || duration->get<double>() < 0) {
        error = "\"duration\" must be a number of seconds, 0 or more";
        return false;
    }
    s.duration = duration->get<double>();
    if (doc.contains("background") && !readColour(doc["background"], s.background)) {
        error = "\"background\" is not a colour";
        return false;
    }
    // Layers are optional: without them the movie is its plain background for the whole duration.
    if (doc.contains("layers")) {
        const auto& layers = doc["layers"];
        if (!layers.is_array()) {
            error = "\"layers\" must be an array";
            return false;
        }
        for (size_t i = 0; i < layers.size(); ++i) {
            const auto& l = layers[i];
            const std::string where = "layer " + std::to_string(i) + ": ";
            if (!l.is_object()) {
                error = where + "not an object";
                return false;
            }
            Layer layer;
            const std::string kind = l.value("kind", std::string("image"));
            if (kind != "image" && kind != "text") {
                error = where + "\"kind\" is \"image\" or \"text\"";
                return false;
            }
            layer.isText = kind == "text";
            layer.text = l.value("text", std::string());
            layer.fontSize = l.value("fontSize", 48.f);
            if (l.contains("shape") && (!l["shape"].is_string() || !readShape(l["shape"].get<std::string>(), layer.shape))) {
                error = where + "\"shape\" is \"rect\", \"circle\", \"ring\" or \"roundedRect\"";
                return false;
            }
            layer.shapeParam = l.value("shapeParam", 0.f);
            if ((l.contains("position") && !readVec2(l["position"], layer.position)) ||
                (l.contains("size") && !readVec2(l["size"], layer.size))) {
                error = where + "\"position\" and \"size\" are [x, y]";
                return false;
            }
            if (l.contains("color") && !readColour(l["color"], layer.color)) {
                error = where + "\"color\" is not a colour";
                return false;
            }
            // A layer without "show" is visible for the whole movie, which is why the duration has
            // to be read before the layers.
            glm::vec2 span{0.f, static_cast<float>(s.duration)};
            if (l.contains("show") && !readVec2(l["show"], span)) {
                error = where + "\"show\" is [from, to] in seconds";
                return false;
            }
            layer.showFrom = span.x;
            layer.showTo = span.y;
            // A negative fade becomes 0, which layerAlpha takes as no fading and so never divides
            // by.
            layer.fade = std::max(0.f, l.value("fade", 0.f));
            glm::vec2 scale{1.f};
            if (l.contains("scale") && !readVec2(l["scale"], scale)) {
                error = where + "\"scale\" is [from, to]";
                return false;
            }
            layer.scaleFrom = scale.x;
            layer.scaleTo = scale.y;
            s.layers.push_back(std::move(layer));
        }
    }
    out = std::move(s);
    return true;
}

float FullScreenMovie::layerAlpha(const Layer& layer, double t) {
    if (t < layer.showFrom || t > layer.showTo) return 0.f;
    if (layer.fade <= 0.f) return 1.f;
    const double in = (t - layer.showFrom) / layer.fade;
    const double out = (layer.showTo - t) / layer.fade;
    return static_cast<float>(std::clamp(std::min(in, out), 0.0, 1.0));
}

// Linear over the span and held at its ends: 0.9 to 1.0 over 0.6 to 3.1 gives 0.95 at t = 1.85. An
// empty or reversed span goes straight to the final scale instead of dividing by zero.
float FullScreenMovie::layerScale(const Layer& layer, double t) {
    const double span = layer.showTo - layer.showFrom;
    const double k = span > 0 ? std::clamp((t - layer.showFrom) / span, 0.0, 1.0) : 1.0;
    return static_cast<float>(layer.scaleFrom + (layer.scaleTo - layer.scaleFrom) * k);
}

FullScreenMovie* FullScreenMovie::play(World& world, std::string_view movieName, bool cancelOnTouch) {
    const std::string name = sequenceName(movieName);
    auto text = Resources::loadText(name);
    Sequence sequence;
    std::string error;
    if (!text) {
        Log::warning("movie: no sequence " + name + " for \"" + std::string(movieName) + "\"");
        return nullptr;
    }
    if (!parseSequence(*text, sequence, error)) {
        Log::warning("movie: " + name + ": " + error);
        return nullptr;
    }
    // Nothing is created in the world until the sequence has been read, so the failures above
    // leave no object behind.
    GameObject& root = world.createObject("FullScreenMovie");
    root.setActive(false);  // built whole before any hook runs
    auto* canvas = root.addComponent<Canvas>();
    canvas->sortOrder = kAboveEverything;
    canvas->expand = true;
    auto* movie = root.addComponent<FullScreenMovie>();
    movie->cancelOnTouch = cancelOnTouch;
    // The sequence has to be in place before build, which creates the graphics from it.
    movie->sequence_ = std::move(sequence);
    movie->build();
    root.setActive(true);
    return movie;
}

void FullScreenMovie::build() {
    World& w = world();
    GameObject& black = w.createObject("Background", &gameObject());
    black.addComponent<RectTransform>()->stretchToParent();
    auto* backdrop = black.addComponent<Image>();
    backdrop->color = sequence_.background;
    backdrop->raycastTarget = true;  // every touch lands on the movie
    // Adds one graphic per layer in document order, so that graphics_[i] belongs to layers[i];
    // apply relies on the matching indices.
    for (size_t i = 0; i < sequence_.layers.size(); ++i) {
        const Layer& layer = sequence_.layers[i];
        GameObject& o = w.createObject("Layer" + std::to_string(i), &gameObject());
        o.addComponent<RectTransform>()->place({0.5f, 0.5f}, layer.position, layer.size);
        Graphic* g = nullptr;
        if (layer.isText) {
            auto* text = o.addComponent<Text>();
            text->text = layer.text;
            text->fontSize = layer.fontSize;
            text->alignment = Text::Alignment::Center;
            g = text;
        } else {
            auto* image = o.addComponent<Image>();
            image->shape = static_cast<Image::Shape>(layer.shape);
            image->shapeParam = layer.shapeParam;
            g = image;
        }
        // Layers let touches through, leaving the backdrop as the one graphic here that receives
        // them.
        g->raycastTarget = false;
        graphics_.emplace_back(g);
    }
    // Sets the state for time 0 before the object is activated; otherwise a layer that starts
    // later could show at full alpha at first.
    apply();
}

void FullScreenMovie::apply() {
    for (size_t i = 0; i < sequence_.layers.size(); ++i) {
        Graphic* g = graphics_[i].get();
        // The reference is empty once a layer's graphic has been destroyed; the other layers carry
        // on.
        if (!g) continue;
        const Layer& layer = sequence_.layers[i];
        g->color = layer.color;
        // Multiplies the alpha from the document, not the graphic's current one, so repeated calls
        // do not darken the layer further.
        g->color.a = layer.color.a * layerAlpha(layer, elapsed_);
        const float s = layerScale(layer, elapsed_);
        g->transform().setLocalScale({s, s, 1.f});
    }
}

void FullScreenMovie::onUpdate() {
    // The object outlives finish until the end of the frame, so an update can still arrive after
    // the movie has ended.
    if (finished_) return;
    elapsed_ += world().clock().unscaledDeltaTime();
    if (elapsed_ >= sequence_.duration) {
        // Clamped so that the last apply and elapsed() see exactly the duration, however long the
        // final frame was. A duration of 0 ends on the first update.
        elapsed_ = sequence_.duration;
        apply();
        finish();
        return;
    }
    apply();
}

void FullScreenMovie::onPointerDown(const PointerEvent&) {
    if (cancelOnTouch) cancel();
}

void FullScreenMovie::cancel() {
    // A touch after the natural end changes nothing, so wasCancelled() stays false for a movie
    // that ran to its end.
    if (finished_) return;
    cancelled_ = true;
    finish();
}

// Both callers check finished_ first, so the object is destroyed once.
void FullScreenMovie::finish() {
    finished_ = true;
    world().destroy(gameObject());
}

}  // namespace sl
