/*
 * Runs decodeWav on WAV images that WavBuilder assembles in memory, so no fixture files are
 * needed. Two parameterised suites split the work: one compares the clip's channels, rate, frames
 * and samples with a table of accepted inputs, the other looks for a fragment of the error text in
 * a table of refused ones. The last test cuts and corrupts one good image and accepts either
 * result, provided a success stays within bounds and a failure carries a message. A result is
 * tested as a bool before its clip is used, because the clip is meaningful only on success.
 */
#include "engine/audio/wav_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "audio_test_support.h"

namespace sl {
namespace {

using testing::WavBuilder;

// The bits are copied with memcpy instead of being converted as numbers, so values such as 1.5 and
// NaN reach the chunk exactly as given.
std::vector<uint8_t> floatBody(const std::vector<float>& values) {
    std::vector<uint8_t> body;
    for (float v : values) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        WavBuilder::put32(body, bits);
    }
    return body;
}

// One accepted file and the clip it must give. The samples are interleaved by channel, so four
// values with two channels stand for two frames.
struct ValidCase {
    const char* what;
    std::vector<uint8_t> bytes;
    int channels;
    int rate;
    std::vector<float> samples;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the struct. A failing case then prints its description instead of a dump of its bytes.
void PrintTo(const ValidCase& c, std::ostream* os) { *os << c.what; }

class WavDecoderAccepts : public ::testing::TestWithParam<ValidCase> {};

// The ASSERT on the result comes first because the lines after it dereference the clip.
TEST_P(WavDecoderAccepts, DecodesSamplesExactly) {
    const ValidCase& c = GetParam();
    const ClipDecodeResult result = decodeWav(c.bytes, "clip");
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.clip->channels(), c.channels);
    EXPECT_EQ(result.clip->sampleRate(), c.rate);
    EXPECT_EQ(result.clip->frameCount(), int64_t(c.samples.size()) / c.channels);
    // This has to be an ASSERT: the loop below indexes the clip's samples by the expected count
    // and would run past a shorter clip.
    ASSERT_EQ(result.clip->samples().size(), c.samples.size());
    for (size_t i = 0; i < c.samples.size(); ++i) EXPECT_FLOAT_EQ(result.clip->samples()[i], c.samples[i]) << i;
    EXPECT_EQ(result.clip->name(), "clip");
}

// Used only as input. The sample expected for it is 0, since a NaN compares unequal even to itself
// and could not be checked with EXPECT_FLOAT_EQ.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Formats, WavDecoderAccepts,
    ::testing::Values(
        ValidCase{"pcm16 mono", testing::wav16({0, 16384, -32768, 32767}, 22050), 1, 22050,
                  {0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}},
        ValidCase{"pcm8 mono is unsigned around 128",
                  WavBuilder().riffHeader().format(1, 1, 8000, 8).chunk("data", {128, 255, 0, 192}).finish(), 1, 8000,
                  {0.0f, 127.0f / 128.0f, -1.0f, 0.5f}},
        ValidCase{"float32 stereo, out-of-range clamped, NaN silenced",
                  WavBuilder().riffHeader().format(3, 2, 48000, 32).chunk("data", floatBody({0.25f, -0.5f, 1.5f, kNaN})).finish(),
                  2, 48000, {0.25f, -0.5f, 1.0f, 0.0f}},
        ValidCase{"extensible header, pcm16 stereo",
                  WavBuilder().riffHeader().extensibleFormat(1, 2, 44100, 16).data16({100, -100, 32767, -32768}).finish(),
                  2, 44100, {100.0f / 32768, -100.0f / 32768, 32767.0f / 32768, -1.0f}},
        ValidCase{"odd-sized chunk before fmt is skipped with its pad byte",
                  WavBuilder().riffHeader().chunk("LIST", {1, 2, 3}).format(1, 1, 22050, 16).data16({16384}).finish(), 1,
                  22050, {0.5f}},
        ValidCase{"unknown chunk between fmt and data",
                  WavBuilder().riffHeader().format(1, 1, 22050, 16).chunk("fact", {0, 0, 0, 0}).data16({-16384}).finish(),
                  1, 22050, {-0.5f}},
        ValidCase{"trailing partial frame ignored",
                  WavBuilder().riffHeader().format(1, 1, 22050, 16).chunk("data", {0x00, 0x40, 0x11}).finish(), 1, 22050,
                  {0.5f}}),
    [](const ::testing::TestParamInfo<ValidCase>& info) { return "case" + std::to_string(info.index); });

// One refused file. The fragment is matched anywhere in the message, so the wording around it may
// change without touching the table.
struct BrokenCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* errorFragment;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

class WavDecoderRejects : public ::testing::TestWithParam<BrokenCase> {};

// All three checks are EXPECTs and none touches the clip, so one run shows both a wrong fragment
// and a missing clip name.
TEST_P(WavDecoderRejects, WithAMessageNamingTheFault) {
    const BrokenCase& c = GetParam();
    const ClipDecodeResult result = decodeWav(c.bytes, "broken");
    EXPECT_FALSE(result) << c.what;
    EXPECT_NE(result.error.find(c.errorFragment), std::string::npos) << c.what << ": " << result.error;
    EXPECT_NE(result.error.find("broken"), std::string::npos) << "the message names the clip";
}

// A header with no chunks after it. Changing one of the two tags tests the signature check; with
// both correct, decoding gets past that check and fails for want of a fmt chunk.
std::vector<uint8_t> riffOnly(const char* riff, const char* wave) { return WavBuilder().riffHeader(riff, wave).finish(); }

// Each file is wrong in one chosen way, so the fragment shows which check caught it. Eleven bytes
// is one short of the 12-byte RIFF/WAVE header. Two 16-bit channels need 4 bytes per frame, so a
// block align of 2 contradicts them, and a data chunk of 2 bytes holds no whole frame. The
// declared size 0xFFFFFFF0 lies so near the 32-bit limit that adding it to an offset in 32 bits
// could wrap round and look small.
INSTANTIATE_TEST_SUITE_P(
    Malformed, WavDecoderRejects,
    ::testing::Values(
        BrokenCase{"empty file", {}, "too short"},
        BrokenCase{"eleven bytes", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V'}, "too short"},
        BrokenCase{"big-endian RIFX", riffOnly("RIFX", "WAVE"), "not a RIFF/WAVE"},
        BrokenCase{"RIFF of another kind", riffOnly("RIFF", "AVI "), "not a RIFF/WAVE"},
        BrokenCase{"no chunks at all", riffOnly("RIFF", "WAVE"), "no fmt chunk"},
        BrokenCase{"data before fmt", WavBuilder().riffHeader().data16({1}).format(1, 1, 22050, 16).finish(), "before the fmt"},
        BrokenCase{"fmt without data", WavBuilder().riffHeader().format(1, 1, 22050, 16).finish(), "no data chunk"},
        BrokenCase{"fmt chunk too small", WavBuilder().riffHeader().chunk("fmt ", std::vector<uint8_t>(14, 0)).finish(),
                   "needs at least 16"},
        BrokenCase{"ADPCM", WavBuilder().riffHeader().format(2, 1, 22050, 4, 1).data16({0}).finish(), "unsupported sample format"},
        BrokenCase{"24-bit PCM", WavBuilder().riffHeader().format(1, 1, 22050, 24).chunk("data", {0, 0, 0}).finish(),
                   "unsupported sample format"},
        BrokenCase{"64-bit float", WavBuilder().riffHeader().format(3, 1, 22050, 64).chunk("data", std::vector<uint8_t>(8)).finish(),
                   "unsupported sample format"},
        BrokenCase{"no channels", WavBuilder().riffHeader().format(1, 0, 22050, 16, 2).data16({0}).finish(), "channel count 0"},
        BrokenCase{"six channels", WavBuilder().riffHeader().format(1, 6, 22050, 16).data16(std::vector<int16_t>(6)).finish(),
                   "channel count 6"},
        BrokenCase{"rate zero", WavBuilder().riffHeader().format(1, 1, 0, 16).data16({0}).finish(), "sample rate"},
        BrokenCase{"absurd rate", WavBuilder().riffHeader().format(1, 1, 0xFFFFFFFFu, 16).data16({0}).finish(), "sample rate"},
        BrokenCase{"block align lies", WavBuilder().riffHeader().format(1, 2, 22050, 16, 2).data16({0, 0}).finish(), "block align"},
        BrokenCase{"data size past the end", WavBuilder().riffHeader().format(1, 1, 22050, 16).chunk("data", {0, 0}, 0xFFFFFFF0).finish(),
                   "runs past the end"},
        BrokenCase{"other chunk size past the end", WavBuilder().riffHeader().chunk("LIST", {1, 2}, 1000).finish(), "'LIST'"},
        BrokenCase{"data shorter than one frame", WavBuilder().riffHeader().format(1, 2, 22050, 16).chunk("data", {0, 0}).finish(),
                   "no complete sample frame"},
        BrokenCase{"extensible header cut short", WavBuilder().riffHeader().chunk("fmt ", [] {
            // The fields add up to 18 bytes: enough for a plain fmt chunk, but the tag 0xFFFE
            // announces the extensible layout, whose further fields are absent.
            std::vector<uint8_t> b;
            WavBuilder::put16(b, 0xFFFE); WavBuilder::put16(b, 1); WavBuilder::put32(b, 22050); WavBuilder::put32(b, 44100);
            WavBuilder::put16(b, 2); WavBuilder::put16(b, 16); WavBuilder::put16(b, 0);
            return b;
        }()).data16({0}).finish(), "extensible fmt chunk is too short"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return "case" + std::to_string(info.index); });

// Every prefix and many random corruptions of a good file either decode or fail cleanly; under the
// sanitizer build this also proves no read leaves the buffer.
TEST(WavDecoderRobustness, TruncatedAndCorruptedFilesNeverReadOutOfBounds) {
    // A ramp from -16384 to 15872 in steps of 512, read as 32 stereo frames. The five-byte LIST
    // chunk in front makes the cuts and damage below also hit the skipping of an odd-sized chunk.
    std::vector<int16_t> values(64);
    for (size_t i = 0; i < values.size(); ++i) values[i] = int16_t(i * 512 - 16384);
    const std::vector<uint8_t> good =
        WavBuilder().riffHeader().chunk("LIST", {1, 2, 3, 4, 5}).format(1, 2, 22050, 16).data16(values).finish();
    // The undamaged file must decode, or the loops below could pass with a decoder that refuses
    // everything.
    ASSERT_TRUE(decodeWav(good, "good"));

    for (size_t length = 0; length < good.size(); ++length) {
        // A copy of exactly `length` bytes, so reading past it is a heap overflow the sanitizer sees.
        const std::vector<uint8_t> prefix(good.begin(), good.begin() + ptrdiff_t(length));
        const ClipDecodeResult result = decodeWav(prefix, "cut");
        if (result) {
            // Each 16-bit sample takes two bytes of input, so a clip with more samples than this
            // would hold data the prefix never had.
            EXPECT_LE(result.clip->samples().size() * 2, length);
        } else {
            EXPECT_FALSE(result.error.empty());
        }
    }
    // The fixed seed gives the same damage on each run, so a failing trial can be repeated.
    std::mt19937 random(7);
    for (int trial = 0; trial < 3000; ++trial) {
        std::vector<uint8_t> damaged = good;
        const int flips = 1 + int(random() % 4);
        // A position can be drawn twice and a byte can be replaced by its own value, so some
        // trials may leave the file intact. That is one reason a successful decode is allowed
        // here.
        for (int f = 0; f < flips; ++f) damaged[random() % damaged.size()] = uint8_t(random());
        const ClipDecodeResult result = decodeWav(damaged, "damaged");
        if (result) {
            // Written as two comparisons joined by "and", this also fails for a NaN, which
            // satisfies neither.
            for (float v : result.clip->samples()) ASSERT_TRUE(v >= -1.0f && v <= 1.0f);
        } else {
            EXPECT_FALSE(result.error.empty());
        }
    }
}

}  // namespace
}  // namespace sl
