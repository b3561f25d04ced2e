// The wall time of a level's frames, for --bench: each frame from its start to the next frame's start, so
// the player's own step and the world's frame are both in it. Percentiles in microseconds.
// Depends on: auto_player.h (LevelResult).
#pragma once

#include <vector>

#include "app/runner/auto_player.h"

namespace sl::app {

class FrameTimes {
public:
    void clear() { seconds_.clear(); }
    void add(double seconds) { seconds_.push_back(seconds); }
    double total() const;
    // Writes the total and the percentiles (50, 90, 99, max) into `result`.
    void fill(LevelResult& result) const;

private:
    std::vector<double> seconds_;
};

}  // namespace sl::app
