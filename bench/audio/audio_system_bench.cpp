// The audio system's share of a headless frame: sources registered in a world, some of them 3-D and
// moving, stepped at 1/60 s.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"

namespace {

using namespace sl;

void BM_WorldFrameWithSources(benchmark::State& state) {
    World world;
    world.createObject("camera").addComponent<AudioListener>();
    std::vector<float> samples(22050, 0.1f);
    const ClipPtr clip = std::make_shared<const AudioClip>("loop", 1, 22050, std::move(samples));
    std::vector<AudioSource*> sources;
    for (int i = 0; i < int(state.range(0)); ++i) {
        GameObject& object = world.createObject("source");
        object.setActive(false);
        auto* source = object.addComponent<AudioSource>();
        source->clip = clip;
        source->loop = true;
        source->spatialBlend = i % 2 ? 1.0f : 0.0f;
        object.setActive(true);
        sources.push_back(source);
    }
    int frame = 0;
    for (auto _ : state) {
        // Half the 3-D sources move every frame, so their settings are pushed every frame.
        for (size_t i = 1; i < sources.size(); i += 4)
            sources[i]->transform().setPosition(glm::vec3(std::sin(frame * 0.01f) * 10.0f, 0.0f, 5.0f));
        world.step(1.0 / 60.0);
        ++frame;
    }
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WorldFrameWithSources)->Arg(0)->Arg(16)->Arg(64);

}  // namespace
