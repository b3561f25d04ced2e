#include "engine/audio/ogg_decoder.h"

#include "engine/audio/vorbis_header_check.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

// The system's stb library carries the decoder's code; only its declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace sl {
namespace {

ClipDecodeResult failure(const std::string& name, const std::string& why) {
    return {nullptr, "ogg '" + name + "': " + why};
}

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, not reflected, starting at 0, computed
// over the page with its checksum field set to zero.
uint32_t pageCrc(const uint8_t* page, size_t length) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

// Walks the stream page by page and checks each page's layout and checksum. The decoder is not
// hardened against damaged input (it can crash on it), so it only ever sees streams that pass; a file
// damaged on disk or cut short fails here with a reason.
std::string checkPages(std::span<const uint8_t> bytes) {
    size_t offset = 0;
    int pages = 0;
    while (offset < bytes.size()) {
        const uint8_t* page = bytes.data() + offset;
        const size_t left = bytes.size() - offset;
        if (left < 27 || std::memcmp(page, "OggS", 4) != 0 || page[4] != 0)
            return "page " + std::to_string(pages) + " at byte " + std::to_string(offset) + " is not an Ogg page";
        const size_t segments = page[26];
        if (left < 27 + segments) return "page " + std::to_string(pages) + " is cut short";
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += page[27 + i];
        const size_t length = 27 + segments + body;
        if (left < length) return "page " + std::to_string(pages) + " is cut short";
        const uint32_t stored = uint32_t(page[22]) | (uint32_t(page[23]) << 8) | (uint32_t(page[24]) << 16) |
                                (uint32_t(page[25]) << 24);
        if (pageCrc(page, length) != stored) return "page " + std::to_string(pages) + " fails its checksum";
        offset += length;
        ++pages;
    }
    return {};
}

// Frees the decoder on every way out.
struct DecoderCloser {
    stb_vorbis* decoder;
    ~DecoderCloser() { stb_vorbis_close(decoder); }
};

}  // namespace

ClipDecodeResult decodeOgg(std::span<const uint8_t> bytes, std::string clipName) {
    if (bytes.size() < 4) return failure(clipName, "file is too short for an Ogg stream");
    if (bytes.size() > size_t(INT_MAX)) return failure(clipName, "file is too large");
    if (const std::string why = checkPages(bytes); !why.empty()) return failure(clipName, why);
    if (const std::string why = checkVorbisHeaders(bytes); !why.empty()) return failure(clipName, why);
    // The decoder's tables come from a bounded buffer of ours: a forged header that asks for gigabytes
    // fails to open instead of reaching malloc. Real streams need a few hundred kilobytes.
    constexpr size_t kDecoderMemory = 8u << 20;
    std::vector<char> decoderMemory(kDecoderMemory);
    stb_vorbis_alloc memory{decoderMemory.data(), int(decoderMemory.size())};
    int error = 0;
    stb_vorbis* decoder = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, &memory);
    if (!decoder) return failure(clipName, "not a readable Ogg Vorbis stream (decoder error " + std::to_string(error) + ")");
    DecoderCloser closer{decoder};

    const stb_vorbis_info info = stb_vorbis_get_info(decoder);
    if (info.channels < 1 || info.channels > 2)
        return failure(clipName, "unsupported channel count " + std::to_string(info.channels) + " (mono or stereo only)");
    if (info.sample_rate < 1) return failure(clipName, "sample rate out of range");

    // The stream length is a hint (it can be missing or wrong in a damaged file): decode until the
    // decoder runs dry and grow the buffer as needed.
    const int channels = info.channels;
    std::vector<float> samples;
    // A length hint that is plainly wrong (more samples than the file could hold at any sane ratio)
    // must not reserve gigabytes up front.
    const size_t hinted = size_t(stb_vorbis_stream_length_in_samples(decoder)) * size_t(channels);
    samples.reserve(std::min(hinted, bytes.size() * 64));
    std::vector<float> chunk(4096 * size_t(channels));
    for (;;) {
        const int frames = stb_vorbis_get_samples_float_interleaved(decoder, channels, chunk.data(), int(chunk.size()));
        if (frames <= 0) break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + ptrdiff_t(frames) * channels);
    }
    if (samples.empty()) return failure(clipName, "stream holds no samples");
    // A damaged stream can decode to NaN or huge values; either would poison the whole mix.
    for (float& value : samples) value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    return {std::make_shared<const AudioClip>(std::move(clipName), channels, int(info.sample_rate), std::move(samples)), {}};
}

}  // namespace sl
