// A looping clip's time is brought into one pass without the library's fmod where it is not needed; the
// result must be the library's to the bit, at the edges of each pass, for negative times and for times
// far into the run.
#include "engine/model/clip_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/random.h"

namespace sl {
namespace {

float libraryLoop(float t, float length) { return std::fmod(std::fmod(t, length) + length, length); }

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ClipTime, ALoopedTimeIsTheLibrarysToTheBit) {
    const float lengths[] = {1.0f, 1.5f, 0.8333333f, 3.0f, 1e-3f};
    for (float length : lengths) {
        const float below = std::nextafter(length, 0.0f), above = std::nextafter(length, 10.0f * length);
        const float times[] = {0.0f,           -0.0f,        length,       below,         above,
                               2.0f * length,  std::nextafter(2.0f * length, 0.0f), 3.0f * length + 0.1f,
                               -length,        -below,       -1e-7f,       1e-7f,         12345.678f,
                               -98765.4f,      std::numeric_limits<float>::denorm_min()};
        for (float t : times)
            EXPECT_TRUE(sameBits(loopClipTime(t, length), libraryLoop(t, length))) << t << " in " << length;
    }
    Random random(3);
    for (int i = 0; i < 20000; ++i) {
        const float length = random.range(0.01f, 5.0f), t = random.range(-20.0f, 200.0f);
        ASSERT_TRUE(sameBits(loopClipTime(t, length), libraryLoop(t, length))) << t << " in " << length;
    }
    EXPECT_TRUE(std::isnan(loopClipTime(std::numeric_limits<float>::quiet_NaN(), 1.0f)));
    EXPECT_TRUE(std::isnan(loopClipTime(std::numeric_limits<float>::infinity(), 1.0f)));
}

}  // namespace
}  // namespace sl
