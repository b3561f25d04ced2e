/*
 * Stretches a line renderer between two objects by rewriting its first two points each update,
 * after working out the world point at mid-screen once at the start.
 */
#include "weapon/sniper_line_drawing.h"

#include <sstream>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/line_renderer.h"

SL_DEFINE_COMPONENT(SniperLineDrawing, sl::Component) {
    t.field("gameObject1", &SniperLineDrawing::gameObject1);
    t.field("gameObject2", &SniperLineDrawing::gameObject2);
    t.field("line", &SniperLineDrawing::line);
}

void SniperLineDrawing::onStarted() {
    if (const sl::Camera* camera = sl::Camera::main(world())) {
        const sl::ScreenSize screen = camera->screenSize();
        // The halves are integer divisions, so a height of 1081 gives 540. Without a main camera
        // the point stays at the origin, which is then what gets logged.
        centreInWorld_ = camera->screenToWorldPoint({static_cast<float>(screen.width / 2), static_cast<float>(screen.height / 2), 0.f});
    }
    std::ostringstream text;
    text << "_centreInWorld(" << centreInWorld_.x << ", " << centreInWorld_.y << ", " << centreInWorld_.z << ")";
    sl::Log::info(text.str());
}

void SniperLineDrawing::onUpdate() {
    const sl::GameObject* a = gameObject1.get();
    const sl::GameObject* b = gameObject2.get();
    sl::LineRenderer* l = line.get();
    if (!a || !b || !l) return;
    // The count is only ever raised to 2, so points beyond the second are left as they are.
    if (l->positionCount() < 2) l->setPositionCount(2);
    l->setPosition(0, a->transform().position());
    l->setPosition(1, b->transform().position());
}
