// A crowd of 30 people walking in the gameplay view at 1280x720, offscreen: the skinned people models
// against the capsule-and-sphere people they replaced, in the same run. Each frame steps the world (the
// walk), builds the frame and draws it to the end (glFinish); median and 99th-percentile frame times are
// reported as counters (milliseconds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/offscreen_target.h"
#include "engine/core/world.h"
#include "engine/model/model_renderer.h"
#include "engine/motion/animation.h"
#include "engine/render_model/camera.h"
#include "engine/render_model/light.h"
#include "engine/render_model/mesh_renderer.h"
#include "engine/render_model/render_frame.h"
#include "engine/render_model/render_frame_builder.h"
#include "render/renderer.h"

namespace {

constexpr sl::ScreenSize kScreen{1280, 720};
constexpr int kPeople = 30;
// Handed out by i % 12, so with 30 people the first six looks appear three times and the rest
// twice.
const char* const kLooks[] = {"man_a", "man_b", "man_c", "man_d", "woman_a", "woman_b", "woman_c", "police",
                              "target_suit", "courier", "prisoner", "hostage"};

// Position and scale are local to the parent, so a scaled parent stretches both.
void mesh(sl::World& world, sl::GameObject& parent, sl::PrimitiveKind kind, glm::vec3 at, glm::vec3 scale, glm::vec4 colour) {
    sl::GameObject& o = world.createObject("Part", &parent);
    o.transform().setLocalPosition(at);
    o.transform().setLocalScale(scale);
    auto* r = o.addComponent<sl::MeshRenderer>();
    r->primitive = kind;
    r->color = colour;
}

// The street seen from a vantage point: ground, two rows of walls, and the people walking across.
std::unique_ptr<sl::World> crowd(bool models, std::vector<sl::GameObject*>& walkers) {
    auto world = std::make_unique<sl::World>();
    sl::GameObject& camera = world->createObject("Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition({0, 6, -4});
    camera.transform().setLocalEulerAngles({12, 0, 0});
    camera.addComponent<sl::Camera>()->fieldOfView = 60;
    sl::GameObject& sun = world->createObject("Sun");
    sun.transform().setLocalEulerAngles({45, -30, 0});
    sun.addComponent<sl::Light>();
    sl::GameObject& ground = world->createObject("Ground");
    ground.transform().setLocalScale({10, 1, 10});
    ground.addComponent<sl::MeshRenderer>()->primitive = sl::PrimitiveKind::Plane;
    // The ground's scale of 10 in x and z applies to its children: the walls stand at x = -14 and
    // 14, from z = 10 to 73. Each is 6 m deep with 9 m between centres, which leaves gaps of 3 m.
    for (int side : {-1, 1})
        for (int i = 0; i < 8; ++i)
            mesh(*world, ground, sl::PrimitiveKind::Cube, {side * 1.4f, 0.8f, 1.0f + i * 0.9f}, {0.4f, 1.6f, 0.6f},
                 {0.8f, 0.7f, 0.55f, 1});
    for (int i = 0; i < kPeople; ++i) {
        sl::GameObject& p = world->createObject("Person" + std::to_string(i));
        // Since 7 and 24 share no factor, the first 24 people get different x values from -12 to
        // 11. People 24 to 29 repeat the x of 0 to 5 but land in other rows. Person 5, for
        // example, stands at x = -1, z = 30.
        p.transform().setPosition({-12.0f + (i * 7 % 24), 0, 10.0f + (i % 10) * 4.0f});
        p.transform().setLocalEulerAngles({0, 90, 0});
        if (models) {
            auto* anim = p.addComponent<sl::Animation>();
            anim->playAutomatically = false;
            // Both keys hold the angles already set on the person, so the clip turns nobody. The
            // movement along x comes from the step in BM_Crowd.
            anim->addClip(sl::AnimationClip("walking_inPlace", sl::WrapMode::Loop).eulerKey("", 0, {0, 90, 0}).eulerKey("", 1, {0, 90, 0}));
            anim->play("walking_inPlace");
            sl::GameObject& m = world->createObject("Model", &p);
            m.setActive(false);  // the model named before it loads
            m.addComponent<sl::ModelRenderer>()->model = std::string("people/") + kLooks[i % std::size(kLooks)];
            m.setActive(true);
        } else {
            // Red rises from 0.3 to 0.88 and blue falls from 0.7 to 0.12 over the 30 people.
            // Beyond 36 people blue would go below zero.
            const glm::vec4 shirt{0.3f + 0.02f * i, 0.4f, 0.7f - 0.02f * i, 1};
            mesh(*world, p, sl::PrimitiveKind::Capsule, {0, 1.2f, 0}, {0.5f, 0.45f, 0.34f}, shirt);
            mesh(*world, p, sl::PrimitiveKind::Capsule, {0, 0.6f, 0}, {0.42f, 0.3f, 0.3f}, {0.2f, 0.2f, 0.25f, 1});
            mesh(*world, p, sl::PrimitiveKind::Sphere, {0, 1.72f, 0}, {0.24f, 0.24f, 0.24f}, {0.9f, 0.7f, 0.55f, 1});
        }
        walkers.push_back(&p);
    }
    return world;
}

void BM_Crowd(benchmark::State& state) {
    sl::bench::OffscreenTarget& target = sl::bench::OffscreenTarget::get(kScreen);
    if (!target.renderer) {
        state.SkipWithError(("no offscreen GL context: " + target.error).c_str());
        // SkipWithError does not leave the function, so it must return before the missing renderer
        // is used.
        return;
    }
    const bool models = state.range(0) != 0;
    std::vector<sl::GameObject*> walkers;
    std::unique_ptr<sl::World> world = crowd(models, walkers);
    sl::RenderFrame frame;
    sl::RenderFrameBuilder builder;
    // One whole frame, used for both warm-up and timing. The walkers move first, so that the world
    // step and the frame built from it see their new positions.
    auto step = [&] {
        for (sl::GameObject* w : walkers) {
            glm::vec3 p = w->transform().position();
            // 1.4 m/s at 60 frames per second. Past x = 12 a walker goes back by 24 m, which keeps
            // the overshoot.
            p.x += 1.4f / 60.0f;
            if (p.x > 12.0f) p.x -= 24.0f;
            w->transform().setPosition(p);
        }
        world->step(1.0 / 60);
        builder.build(*world, frame, kScreen);
        target.renderer->draw(frame, kScreen);
        // Waits for the drawing to complete; without it the clock could stop while GL still had
        // work queued.
        target.renderer->finish();
    };
    for (int warmUp = 0; warmUp < 10; ++warmUp) step();  // uploads happen here
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step();
        // Each frame is timed by hand because percentiles need the single samples. The clock is
        // read before push_back runs, so growth of the vector stays out of the recorded times.
        milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetLabel(models ? "skinned people" : "capsule people");
    state.counters["median_ms"] = sl::bench::percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = sl::bench::percentile(milliseconds, 0.99);
    state.counters["draw_calls"] = target.renderer->stats().drawCalls;
}

}  // namespace

// Arg 0 runs the capsule people and 1 the skinned ones. The fixed 300 iterations give both the
// same sample count, with about three frames above the 99th percentile.
BENCHMARK(BM_Crowd)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
