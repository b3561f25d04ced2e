// Reading a person's model file (a skinned mesh, its materials and skeleton) and the shared clips file,
// as a level does the first time it shows someone new.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/model/gltf_reader.h"

namespace {

std::vector<uint8_t> fileBytes(const char* model) {
    std::ifstream in(std::string(SIGHTLINE_SOURCE_DIR) + "/assets/models/" + model + ".glb", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void readModel(benchmark::State& state, const char* model) {
    const std::vector<uint8_t> bytes = fileBytes(model);
    for (auto _ : state) {
        std::string error;
        auto asset = sl::readGlb(bytes, model, &error);
        if (!asset) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(asset);
    }
}

BENCHMARK_CAPTURE(readModel, person, "people/man_c")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readModel, clips, "people/clips")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readModel, rifle, "weapons/scout")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
