// Shared helpers of the audio tests: clips of known waveforms, a WAV file builder, and a few
// measurements on mixed output.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace sl::testing {

constexpr double kPi = 3.14159265358979323846;

// The length is rounded to the nearest sample: 0.5 s at 22050 Hz gives 11025. `phase` is in
// radians, and the angle is worked out in double so that long clips keep their pitch.
inline ClipPtr sineClip(double frequency, int rate, double seconds, float amplitude = 1.0f,
                        const std::string& name = "sine", double phase = 0.0) {
    std::vector<float> samples(size_t(std::llround(seconds * rate)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * float(std::sin(2.0 * kPi * frequency * double(i) / rate + phase));
    return std::make_shared<const AudioClip>(name, 1, rate, std::move(samples));
}

// A constant level makes gains easy to read: the mixed peak is the value times the volumes
// applied.
inline ClipPtr constantClip(float value, int rate, int frames, const std::string& name = "constant") {
    return std::make_shared<const AudioClip>(name, 1, rate, std::vector<float>(size_t(frames), value));
}

// One channel of interleaved stereo.
inline std::vector<float> channel(const std::vector<float>& stereo, int which) {
    // `which` is 0 for left and 1 for right; an odd last sample is dropped by the division.
    std::vector<float> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = stereo[i * 2 + size_t(which)];
    return out;
}

// Positions of upward zero crossings, refined by linear interpolation.
inline std::vector<double> upwardCrossings(const std::vector<float>& signal) {
    std::vector<double> out;
    for (size_t i = 1; i < signal.size(); ++i) {
        // The earlier sample must be below zero and the later one at or above it, so a sample of
        // exactly zero counts once. Samples -1 and 3 at positions 4 and 5 give 4 + 1/4 = 4.25.
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
            out.push_back(double(i - 1) + double(-signal[i - 1]) / double(signal[i] - signal[i - 1]));
    }
    return out;
}

inline double meanPeriod(const std::vector<float>& signal) {
    const std::vector<double> crossings = upwardCrossings(signal);
    // One period needs two crossings; with fewer the result is 0. Crossings at 10, 30 and 50
    // enclose two periods, so the mean is 40 / 2 = 20 samples.
    if (crossings.size() < 2) return 0.0;
    return (crossings.back() - crossings.front()) / double(crossings.size() - 1);
}

// Builds RIFF/WAVE bytes chunk by chunk, so tests can also build broken files.
class WavBuilder {
public:
    // Four bytes are taken from each string, so neither may be shorter. Call this first, because
    // finish() writes the size into bytes 4 to 7.
    WavBuilder& riffHeader(const char* riff = "RIFF", const char* wave = "WAVE") {
        bytes_.insert(bytes_.end(), riff, riff + 4);
        u32(0);  // patched by finish()
        bytes_.insert(bytes_.end(), wave, wave + 4);
        return *this;
    }
    WavBuilder& format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1) {
        // By default the frame size follows from the format: 2 channels of 16 bits give 4 bytes.
        // Passing blockAlign writes another value, and the byte rate follows it.
        const uint16_t align = blockAlign < 0 ? uint16_t(channels * bits / 8) : uint16_t(blockAlign);
        std::vector<uint8_t> body;
        put16(body, tag); put16(body, channels); put32(body, rate); put32(body, rate * align);
        put16(body, align); put16(body, bits);
        return chunk("fmt ", body);
    }
    WavBuilder& extensibleFormat(uint16_t subTag, uint16_t channels, uint32_t rate, uint16_t bits) {
        const uint16_t align = uint16_t(channels * bits / 8);
        std::vector<uint8_t> body;
        put16(body, 0xFFFE); put16(body, channels); put32(body, rate); put32(body, rate * align);
        // 22 is the size of the extension: 2 bytes of valid bits, 4 of channel mask, 2 of sub-tag
        // and the 14 of the tail.
        put16(body, align); put16(body, bits); put16(body, 22); put16(body, bits); put32(body, 0);
        put16(body, subTag);
        const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        body.insert(body.end(), guidTail, guidTail + 14);
        return chunk("fmt ", body);
    }
    WavBuilder& chunk(const char* id, const std::vector<uint8_t>& body, int64_t declaredSize = -1) {
        bytes_.insert(bytes_.end(), id, id + 4);
        // A declared size changes the header alone; the body is still written in full, so a test
        // can make the two disagree.
        u32(declaredSize < 0 ? uint32_t(body.size()) : uint32_t(declaredSize));
        bytes_.insert(bytes_.end(), body.begin(), body.end());
        // RIFF chunks start on even offsets. The pad byte is not counted in the chunk's size.
        if (body.size() % 2 == 1) bytes_.push_back(0);  // pad byte
        return *this;
    }
    WavBuilder& data16(const std::vector<int16_t>& values) {
        std::vector<uint8_t> body;
        // The cast keeps the two's complement bits: -2 is stored as FE FF, low byte first.
        for (int16_t v : values) put16(body, uint16_t(v));
        return chunk("data", body);
    }
    std::vector<uint8_t> finish() {
        // Works on a copy, so the builder can be extended and finished again.
        std::vector<uint8_t> out = bytes_;
        if (out.size() >= 8) {
            // The RIFF size leaves out the first 8 bytes. Three mono 16-bit samples make 12 + 24 +
            // 8 + 6 = 50 bytes, so 42 is stored. Output under 8 bytes has no size field to patch.
            const uint32_t size = uint32_t(out.size() - 8);
            for (int i = 0; i < 4; ++i) out[size_t(4 + i)] = uint8_t(size >> (8 * i));
        }
        return out;
    }

    static void put16(std::vector<uint8_t>& b, uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
    static void put32(std::vector<uint8_t>& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    }

private:
    void u32(uint32_t v) { put32(bytes_, v); }
    std::vector<uint8_t> bytes_;
};

// A well-formed 16-bit mono file of `values` at `rate`.
inline std::vector<uint8_t> wav16(const std::vector<int16_t>& values, uint32_t rate = 22050, uint16_t channels = 1) {
    // Format tag 1 is integer PCM. With two channels, `values` is read as interleaved samples.
    return WavBuilder().riffHeader().format(1, channels, rate, 16).data16(values).finish();
}

}  // namespace sl::testing
