// The visible beam of a laser sight: a line along its object's forward axis, jittered sideways by `noise`
// every frame, as long as the way is clear (up to maxLength) or to the first solid thing it meets, where
// the end effect (the first particle system among the object's children) glows.
//
// A beam that meets nothing has trunc(maxLength) points; one that meets a wall at distance d has
// round(d) + 2 (halves to even). Point i lies i units along the forward axis, jittered in x and z; the
// first point is the laser's own position. While its line renderer is switched off nothing is drawn and
// the end effect stays off.
// The jittered points are worked out only when the line's points are read (a frame being built, a test
// asking): each frame keeps where the beam was, its length and where its jitter stream stood, and moves
// the stream on past the frame's draws, so what is drawn is the same whenever it is read.
// Document fields: "laserWidth", "noise", "maxLength", "color".
// Depends on: engine/core, engine/physics, engine/render_model (line renderer, particle system).
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/render_model/line_renderer.h"

namespace sl {
class ParticleSystem;
}

class LaserBeam : public sl::Component, public sl::LinePointSource {
    SL_COMPONENT(LaserBeam, sl::Component)
public:
    float laserWidth = 1.f;
    float noise = 1.f;
    float maxLength = 50.f;
    glm::vec4 color{1.f, 0.f, 0.f, 1.f};
    sl::Ref<sl::LineRenderer> lineRenderer;
    int length = 0;
    // The points last drawn (filled with the line's, when they are read).
    mutable std::vector<glm::vec3> position;
    sl::ObjectRef myTransform;
    sl::Ref<sl::ParticleSystem> endEffect;
    // The frame's jittered points, into the line's and `position`: asked for by the line when they are read.
    void fillLinePoints(std::vector<glm::vec3>& points) const override;

    // The number of points for a hit at `distance`: rounded (halves to even) plus 2.
    static int lengthForHit(float distance);

protected:
    void onStarted() override;
    void onUpdate() override;

private:
    // The frame's beam as the points are worked out from it.
    struct Frame {
        glm::vec3 from{0.f};
        glm::vec3 forward{0.f, 0.f, 1.f};
        float noise = 0.f;
        sl::Random jitter;  // the stream as it stood at the frame's first draw
    };

    mutable glm::vec3 offset_{0.f};
    // The jitter's own generator: a beam flickering every frame must not change the shots' spread.
    sl::Random jitter_;
    Frame frame_;
};
