#include "app/runner/frame_times.h"

#include <algorithm>
#include <cmath>

namespace sl::app {

double FrameTimes::total() const {
    double sum = 0;
    for (double s : seconds_) sum += s;
    return sum;
}

void FrameTimes::fill(LevelResult& r) const {
    r.wallSeconds = total();
    if (seconds_.empty()) return;
    std::vector<double> sorted = seconds_;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: the smallest frame time that at least p of the frames do not exceed.
    const auto at = [&](double p) {
        const double rank = std::ceil(p * static_cast<double>(sorted.size()));
        const size_t i = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
        return sorted[std::min(i, sorted.size() - 1)] * 1e6;
    };
    r.frameP50Micros = at(0.50);
    r.frameP90Micros = at(0.90);
    r.frameP99Micros = at(0.99);
    r.frameMaxMicros = sorted.back() * 1e6;
}

}  // namespace sl::app
