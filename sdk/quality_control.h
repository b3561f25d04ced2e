// The platform layer's native QualityControl component: "create" and "start", both without arguments;
// nothing is read back. Here it only counts the calls (tests, the report).
// Depends on: the standard library only.
#pragma once

namespace sl::sdk {

class QualityControl {
public:
    static void create() { ++creates_; }
    static void start() { ++starts_; }
    static int creates() { return creates_; }
    static int starts() { return starts_; }
    static void reset() { creates_ = starts_ = 0; }

private:
    static inline int creates_ = 0;
    static inline int starts_ = 0;
};

}  // namespace sl::sdk
