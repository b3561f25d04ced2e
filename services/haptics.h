// The phone's vibration. Desktops have none: the request is counted (tests and the report can see it)
// and nothing else happens.
#pragma once

class Haptics {
public:
    static void vibrate() { ++count_; }
    static int vibrations() { return count_; }

private:
    static inline int count_ = 0;
};
