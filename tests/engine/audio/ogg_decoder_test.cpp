#include "engine/audio/ogg_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "audio_test_support.h"

namespace sl {
namespace {

// data/stereo_tones.ogg: 0.25 s at 22050 Hz, 441 Hz on the left and 882 Hz on the right, amplitude
// about 0.49 (encoded once from a synthesised file).
std::vector<uint8_t> readFixture() {
    std::ifstream file(std::string(SIGHTLINE_SOURCE_DIR) + "/tests/engine/audio/data/stereo_tones.ogg", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(OggDecoder, DecodesAStereoStreamWithItsRateLengthAndTones) {
    const std::vector<uint8_t> bytes = readFixture();
    ASSERT_FALSE(bytes.empty());
    const ClipDecodeResult result = decodeOgg(bytes, "tones");
    ASSERT_TRUE(result) << result.error;
    const AudioClip& clip = *result.clip;
    EXPECT_EQ(clip.channels(), 2);
    EXPECT_EQ(clip.sampleRate(), 22050);
    EXPECT_NEAR(clip.lengthSeconds(), 0.25, 0.002);

    std::vector<float> left, right;
    for (int64_t i = 0; i < clip.frameCount(); ++i) {
        left.push_back(clip.sample(i, 0));
        right.push_back(clip.sample(i, 1));
    }
    // The channels keep their order and their pitch: 50 and 25 samples per period.
    EXPECT_NEAR(testing::meanPeriod(left), 22050.0 / 441.0, 0.2);
    EXPECT_NEAR(testing::meanPeriod(right), 22050.0 / 882.0, 0.2);
}

TEST(OggDecoder, RejectsWhatIsNotAVorbisStream) {
    const std::vector<std::vector<uint8_t>> inputs = {
        {}, {'O', 'g'}, {'O', 'g', 'g', 'S', 0, 0, 0, 0}, testing::wav16({1, 2, 3})};
    for (const auto& bytes : inputs) {
        const ClipDecodeResult result = decodeOgg(bytes, "junk");
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find("ogg 'junk'"), std::string::npos) << result.error;
    }
}

TEST(OggDecoder, TruncatedAndDamagedStreamsAreRefusedBeforeDecoding) {
    const std::vector<uint8_t> good = readFixture();
    ASSERT_FALSE(good.empty());
    // Every prefix: cut inside a page it is refused by the page check; cut between pages the decoder
    // gets a shorter but intact stream. Either way no crash, and an answer.
    int refused = 0;
    for (size_t length = 0; length < good.size(); ++length) {
        const std::vector<uint8_t> prefix(good.begin(), good.begin() + ptrdiff_t(length));
        const ClipDecodeResult result = decodeOgg(prefix, "cut");
        ASSERT_TRUE(result || !result.error.empty());
        refused += result ? 0 : 1;
    }
    EXPECT_GT(refused, int(good.size()) - 10);
    EXPECT_NE(decodeOgg(std::vector<uint8_t>(good.begin(), good.end() - 1), "cut").error.find("cut short"), std::string::npos);

    // Any changed byte breaks a page's layout or checksum.
    std::mt19937 random(11);
    for (int trial = 0; trial < 500; ++trial) {
        std::vector<uint8_t> damaged = good;
        for (int f = 0; f < 1 + trial % 3; ++f) damaged[random() % damaged.size()] ^= uint8_t(1 + random() % 255);
        const ClipDecodeResult result = decodeOgg(damaged, "damaged");
        ASSERT_FALSE(result) << "trial " << trial;
    }
    std::vector<uint8_t> flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    EXPECT_NE(decodeOgg(flipped, "damaged").error.find("checksum"), std::string::npos);
}

// Found by the fuzzer: a stream with valid checksums whose forged header made the decoder ask malloc for
// about 16 exabytes. The decoder now works in a bounded buffer of ours and refuses it.
TEST(OggDecoder, AForgedHeaderWithValidChecksumsIsRefusedWithinBoundedMemory) {
    std::ifstream file(std::string(SIGHTLINE_SOURCE_DIR) + "/tests/engine/audio/data/fuzz_forged_codebook.ogg",
                       std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    const ClipDecodeResult result = decodeOgg(bytes, "forged");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("ogg 'forged'"), std::string::npos) << result.error;
}

// The page checksum, recomputed after a forged change so that only the header checks can catch it.
void resealPage(std::vector<uint8_t>& stream, size_t inside) {
    size_t page = 0;
    for (size_t at = 0; at + 27 <= stream.size();) {
        size_t length = 27 + stream[at + 26];
        for (size_t i = 0; i < stream[at + 26]; ++i) length += stream[at + 27 + i];
        if (inside < at + length) {
            page = at;
            break;
        }
        at += length;
    }
    size_t length = 27 + stream[page + 26];
    for (size_t i = 0; i < stream[page + 26]; ++i) length += stream[page + 27 + i];
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = (i >= 22 && i < 26) ? 0 : stream[page + i];
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : (crc << 1);
    }
    for (int i = 0; i < 4; ++i) stream[page + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
}

TEST(OggDecoder, HeadersDeclaringSizesTheyCannotHoldAreRefusedEvenWithValidChecksums) {
    const std::vector<uint8_t> good = readFixture();
    auto find = [&](const char* tag) {
        const std::string needle = std::string(1, tag[0]) + "vorbis";
        return size_t(std::search(good.begin(), good.end(), needle.begin(), needle.end()) - good.begin());
    };
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> forge;
        const char* mustMention;
    } cases[] = {
        {"vendorLength", [&](std::vector<uint8_t>& s) { for (int i = 0; i < 4; ++i) s[find("\x03") + 7 + i] = 0xFF; },
         "vendor"},
        {"commentCount", [&](std::vector<uint8_t>& s) {
             const size_t at = find("\x03") + 7;
             const size_t vendor = s[at] | s[at + 1] << 8;
             for (int i = 0; i < 4; ++i) s[at + 4 + vendor + i] = 0xFF;
         }, "more comments"},
        {"hugeCodebook", [&](std::vector<uint8_t>& s) {
             const size_t at = find("\x05") + 7 + 1 + 3;  // past the count and the sync pattern
             for (int i = 0; i < 5; ++i) s[at + i] = 0xFF;  // 65535 dimensions of 16777215 entries
         }, "codebook 0 declares"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> forged = good;
        c.forge(forged);
        for (size_t i = 0; i < forged.size(); ++i)
            if (forged[i] != good[i]) resealPage(forged, i);
        const ClipDecodeResult result = decodeOgg(forged, "forged");
        EXPECT_FALSE(result) << c.name;
        EXPECT_NE(result.error.find(c.mustMention), std::string::npos) << c.name << ": " << result.error;
    }
}

}  // namespace
}  // namespace sl
