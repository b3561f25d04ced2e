// What the frame-time benchmarks share: one offscreen window and renderer for the whole program, and the
// percentile of a run's frame times.
// Depends on: render/ (window, renderer), SDL2 and OpenGL through it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "render/renderer.h"
#include "render/window.h"

namespace sl::bench {

// An offscreen window of the given size with a renderer on it, made on first use and kept for the
// program's life (later calls return the same target, whatever they ask). Without a GL context the
// renderer is empty and error says why.
struct OffscreenTarget {
    std::unique_ptr<sl::Window> window;
    std::unique_ptr<sl::Renderer> renderer;
    std::string error;

    static OffscreenTarget& get(sl::ScreenSize screen, const sl::RendererOptions& rendererOptions = {}) {
        static OffscreenTarget target = [&] {
            OffscreenTarget t;
            sl::WindowOptions options;
            options.offscreen = true;
            options.width = screen.width;
            options.height = screen.height;
            t.window = sl::Window::open(options, &t.error);
            if (t.window) {
                t.renderer = std::make_unique<sl::Renderer>();
                if (!t.renderer->initialize(t.window->graphics(), rendererOptions, &t.error)) t.renderer.reset();
            }
            return t;
        }();
        return target;
    }
};

// The value at the given fraction (0.5: the median) of the sorted values, the nearest rank; 0 when empty.
inline double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5));
    return values[index];
}

}  // namespace sl::bench
