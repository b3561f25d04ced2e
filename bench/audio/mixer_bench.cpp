// Costs of the audio layer: mixing a device block with many voices, one headless frame (time only and
// rendered), and decoding the game's clips.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/audio/clip_library.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/audio/mixer.h"
#include "engine/audio/ogg_decoder.h"
#include "engine/audio/wav_decoder.h"

namespace {

using namespace sl;

// The sine runs over the whole buffer, not per channel, so a stereo clip's two channels hold
// neighbouring points of one wave. The length is rounded to whole frames before the channels
// multiply it: 2.0 s at 44100 Hz in stereo is 88200 frames, 176400 samples.
ClipPtr toneClip(int rate, double seconds, int channels) {
    std::vector<float> samples(size_t(std::llround(seconds * rate)) * size_t(channels));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.1f * float(std::sin(double(i) * 0.05));
    return std::make_shared<const AudioClip>("tone", channels, rate, std::move(samples));
}

// `voices` looping voices at assorted pitches, half of them 3-D, a third stereo.
void fill(Mixer& mixer, int voices) {
    mixer.setListener(glm::vec3(0), glm::vec3(1, 0, 0));
    const ClipPtr mono = toneClip(22050, 2.0, 1);
    const ClipPtr stereo = toneClip(44100, 2.0, 2);
    for (int i = 0; i < voices; ++i) {
        VoiceStart s;
        s.clip = i % 3 == 0 ? stereo : mono;
        // Without looping, the two-second clips would run out during the measurement and later
        // iterations would mix fewer voices.
        s.params.loop = true;
        // Voice 0 plays at 0.8 and voice 127 at about 2.45. No voice lands on exactly 1 (voice 15
        // has 0.995, voice 16 has 1.008), so none plays at its clip's own speed.
        s.params.pitch = 0.8f + 0.013f * float(i);
        s.params.spatialBlend = i % 2 ? 1.0f : 0.0f;
        s.params.position = glm::vec3(float(i % 7) - 3.0f, 0.0f, 5.0f);
        mixer.play(s);
    }
}

void BM_MixBlock(benchmark::State& state) {
    Mixer mixer(48000);
    fill(mixer, int(state.range(0)));
    std::vector<float> out(2 * 512);
    for (auto _ : state) {
        mixer.mix(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 512);  // output frames
    // Seconds of audio made per second of measured time. A block is 512 / 48000 s, about 10.7 ms,
    // so mixing one in 0.1 ms reads as roughly 107.
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()) * 512.0 / 48000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(8)->Arg(32)->Arg(128);

void BM_HeadlessFrame(benchmark::State& state) {
    Mixer mixer(44100);
    fill(mixer, int(state.range(0)));
    HeadlessAudioBackend backend(mixer, state.range(1) != 0);
    for (auto _ : state) backend.advance(1.0 / 60.0);
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
// The two 16-voice runs differ only in the render flag, so their gap is the cost of rendering.
BENCHMARK(BM_HeadlessFrame)->ArgNames({"voices", "render"})->Args({16, 0})->Args({16, 1})->Args({128, 0});

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void BM_DecodeWavMusic(benchmark::State& state) {
    const std::vector<uint8_t> bytes = readFile(std::string(SIGHTLINE_SOURCE_DIR) + "/assets/sounds/music_gameplay.wav");
    if (bytes.empty()) {
        state.SkipWithError("assets/sounds/music_gameplay.wav missing (run scripts/make_sounds.py)");
        return;
    }
    // The bytes were read before the loop, so disk time is not counted.
    for (auto _ : state) benchmark::DoNotOptimize(decodeWav(bytes, "music"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_DecodeWavMusic);

void BM_DecodeOgg(benchmark::State& state) {
    const std::vector<uint8_t> bytes = readFile(std::string(SIGHTLINE_SOURCE_DIR) + "/tests/engine/audio/data/stereo_tones.ogg");
    for (auto _ : state) benchmark::DoNotOptimize(decodeOgg(bytes, "tones"));
    // Throughput is in encoded bytes, so it does not compare directly with the WAV figure.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_DecodeOgg);

void BM_LoadAllGameSounds(benchmark::State& state) {
    for (auto _ : state) {
        // A new library on each pass keeps clips held by the last one from being reused; its
        // construction and destruction are timed too.
        ClipLibrary library(std::string(SIGHTLINE_SOURCE_DIR) + "/assets/sounds");
        for (const char* name : {"rifle_shot", "bolt_reload", "empty_click", "button_click", "bullet_whoosh", "body_hit",
                                 "explosion", "music_menu", "music_gameplay"})
            benchmark::DoNotOptimize(library.get(name));
    }
}
BENCHMARK(BM_LoadAllGameSounds);

}  // namespace
