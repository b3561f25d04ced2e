/*
 * Scans the RIFF chunks in file order for the first fmt chunk and a data chunk after it, then
 * turns each whole frame into interleaved floats from -1 to 1. The format is settled before any
 * sample is touched, and layouts the conversion has no case for are refused there, so the sample
 * loop needs no checks of its own. A refusal yields a null clip and a message; success yields a
 * clip and an empty message.
 */
#include "engine/audio/wav_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace sl {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxSampleRate = 384000;

uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would not
// fit a signed int.
uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
bool hasId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
};

ClipDecodeResult failure(const std::string& name, const std::string& why) {
    return {nullptr, "wav '" + name + "': " + why};
}

// Reads the fmt chunk body; returns an error text, empty when the format is usable.
std::string readFormat(const uint8_t* body, uint64_t size, Format& format) {
    if (size < 16) return "fmt chunk is " + std::to_string(size) + " bytes, needs at least 16";
    format.tag = readU16(body);
    format.channels = readU16(body + 2);
    // Capped at one above the limit, so that a huge rate such as 4294967295 becomes 384001 and
    // fails the range test below, instead of turning negative in the int.
    format.sampleRate = int(std::min<uint32_t>(readU32(body + 4), uint32_t(kMaxSampleRate) + 1));
    format.blockAlign = readU16(body + 12);
    format.bitsPerSample = readU16(body + 14);
    if (format.tag == kFormatExtensible) {
        // cbSize (2), valid bits (2), channel mask (4), then the sub-format GUID whose first two
        // bytes are the plain format tag.
        if (size < 40 || readU16(body + 16) < 22) return "extensible fmt chunk is too short";
        // From here on an extensible file is judged by the same rules as a plain one.
        format.tag = readU16(body + 24);
    }
    const bool pcm = format.tag == kFormatPcm && (format.bitsPerSample == 8 || format.bitsPerSample == 16);
    const bool flt = format.tag == kFormatFloat && format.bitsPerSample == 32;
    if (!pcm && !flt) {
        return "unsupported sample format (tag " + std::to_string(format.tag) + ", " +
               std::to_string(format.bitsPerSample) + " bits); use 8/16-bit PCM or 32-bit float";
    }
    if (format.channels < 1 || format.channels > 2)
        return "unsupported channel count " + std::to_string(format.channels) + " (mono or stereo only)";
    if (format.sampleRate < 1 || format.sampleRate > kMaxSampleRate) return "sample rate out of range";
    // 16-bit stereo must say 2 * 16 / 8 = 4. The match also guarantees a block of at least 1 byte,
    // which decodeWav() divides by.
    if (format.blockAlign != format.channels * format.bitsPerSample / 8)
        return "block align " + std::to_string(format.blockAlign) + " does not match channels and bits";
    return {};
}

float convertSample(const uint8_t* p, const Format& format) {
    switch (format.bitsPerSample) {
        // 8-bit samples are unsigned with silence at 128: 0 becomes -1, and 255 becomes 127 / 128.
        case 8: return (float(p[0]) - 128.0f) / 128.0f;
        // The cast to int16_t brings back the sign: 0x8000 is -32768 and becomes -1.
        case 16: return float(int16_t(readU16(p))) / 32768.0f;
        // Only 32-bit float gets here, as readFormat() lets no other width through.
        default: {
            const uint32_t bits = readU32(p);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value)) return 0.0f;  // a NaN would poison the whole mix
            return value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
        }
    }
}

}  // namespace

ClipDecodeResult decodeWav(std::span<const uint8_t> bytes, std::string clipName) {
    const uint8_t* data = bytes.data();
    const uint64_t size = bytes.size();
    if (size < 12) return failure(clipName, "file is too short for a RIFF header");
    if (!hasId(data, "RIFF") || !hasId(data + 8, "WAVE")) return failure(clipName, "not a RIFF/WAVE file");

    // The RIFF size field is often wrong in the wild; chunks are scanned up to the real end instead.
    std::optional<Format> format;
    const uint8_t* sampleBytes = nullptr;
    uint64_t sampleByteCount = 0;
    uint64_t offset = 12;
    // Fewer than 8 bytes at the end cannot hold a chunk header and are ignored.
    while (offset + 8 <= size) {
        const uint8_t* header = data + offset;
        const uint64_t chunkSize = readU32(header + 4);
        const uint64_t bodyStart = offset + 8;
        const bool isFormat = hasId(header, "fmt ");
        const bool isData = hasId(header, "data");
        // Tested for unknown chunks too, before any body is read. The loop condition keeps
        // bodyStart within size, so the subtraction cannot wrap.
        if (chunkSize > size - bodyStart) {
            const std::string id(reinterpret_cast<const char*>(header), 4);
            return failure(clipName, "chunk '" + id + "' of " + std::to_string(chunkSize) +
                                         " bytes runs past the end of the file");
        }
        // The first fmt chunk counts; a later one is skipped like an unknown chunk.
        if (isFormat && !format) {
            Format parsed;
            const std::string why = readFormat(data + bodyStart, chunkSize, parsed);
            if (!why.empty()) return failure(clipName, why);
            format = parsed;
        } else if (isData && !sampleBytes) {
            if (!format) return failure(clipName, "data chunk comes before the fmt chunk");
            // Points into the caller's bytes; the samples are copied out before this function
            // returns.
            sampleBytes = data + bodyStart;
            sampleByteCount = chunkSize;
            break;
        }
        // A 5-byte body starting at 20 puts the next header at 26, not 25.
        offset = bodyStart + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
    }
    if (!format) return failure(clipName, "no fmt chunk");
    if (!sampleBytes) return failure(clipName, "no data chunk");

    // The division drops a partial last frame: 10 bytes in blocks of 4 give 2 frames, and the 2
    // bytes left over are ignored.
    const uint64_t frames = sampleByteCount / uint64_t(format->blockAlign);
    if (frames == 0) return failure(clipName, "data chunk holds no complete sample frame");

    const int bytesPerSample = format->bitsPerSample / 8;
    const uint64_t values = frames * uint64_t(format->channels);
    std::vector<float> samples(values);
    for (uint64_t i = 0; i < values; ++i) samples[i] = convertSample(sampleBytes + i * bytesPerSample, *format);
    return {std::make_shared<const AudioClip>(std::move(clipName), format->channels, format->sampleRate,
                                              std::move(samples)),
            {}};
}

}  // namespace sl
