// Remote values as text read as the service reads them.
#include <gtest/gtest.h>

#include "sdk/remote_config.h"

namespace sl::sdk {
namespace {

// The whole text must be a number, so "12abc" reads as 0 instead of 12. Of these texts only "true"
// and "1" are true; "30" is not, although it is a valid number. The value 4294967326 is 2^32 + 30,
// so a conversion that kept only 32 bits would show up as 30.
TEST(ConfigValue, TextReadsAsBoolLongAndDouble) {
    struct Case {
        const char* text;
        bool b;
        int64_t l;
        bool isLong;
        double d;
    };
    const Case cases[] = {
        {"true", true, 0, false, 0},     {"false", false, 0, false, 0},   {"1", true, 1, true, 1},
        {"30", false, 30, true, 30},     {"-5", false, -5, true, -5},     {"0.5", false, 0, false, 0.5},
        {"", false, 0, false, 0},        {"ten", false, 0, false, 0},     {"12abc", false, 0, false, 0},
        {"9223372036854775808", false, 0, false, 9223372036854775808.0},  // past 64 bits: not a whole number
        {"4294967326", false, 4294967326, true, 4294967326.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigValue v{c.text, ValueSource::Remote};
        EXPECT_EQ(v.asBool(), c.b);
        int64_t n = -1;
        // tryLong() tells text that is no whole number from a real 0, whereas asLong() gives 0 for
        // both.
        EXPECT_EQ(v.tryLong(n), c.isLong);
        EXPECT_EQ(v.asLong(), c.l);
        EXPECT_DOUBLE_EQ(v.asDouble(), c.d);
    }
}

TEST(RemoteConfig, AnUnknownKeyReadsAsTheStaticValue) {
    // The values are static, so anything set by an earlier test is dropped first.
    RemoteConfig::reset();
    const ConfigValue v = RemoteConfig::getValue("nothing");
    EXPECT_EQ(v.source, ValueSource::Static);
    EXPECT_FALSE(v.asBool());
    EXPECT_EQ(v.asLong(), 0);
    EXPECT_EQ(v.asString(), "");
}

}  // namespace
}  // namespace sl::sdk
