// A shared test fixture: an offscreen GL context (desktop GL 3.3 core or GLES 3.0, as the parameter says)
// with a Renderer, plus helpers to draw a frame and sample its pixels. When no context can be made the test
// is skipped with the reason, never failed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render_model/camera_math.h"
#include "engine/render_model/render_frame.h"
#include "render/renderer.h"
#include "render/screenshot.h"
#include "render/window.h"

namespace sl::testing {

enum class Dialect { DesktopGl, Gles };

inline void PrintTo(Dialect dialect, std::ostream* os) { *os << (dialect == Dialect::Gles ? "GLES" : "desktop GL"); }

inline std::string dialectName(const ::testing::TestParamInfo<Dialect>& info) {
    return info.param == Dialect::Gles ? "Gles" : "DesktopGl";
}

class OffscreenRender : public ::testing::TestWithParam<Dialect> {
protected:
    static constexpr ScreenSize kScreen{320, 180};

    void SetUp() override {
        WindowOptions options;
        options.offscreen = true;
        options.width = kScreen.width;
        options.height = kScreen.height;
        options.preferGles = GetParam() == Dialect::Gles;
        std::string error;
        window_ = Window::open(options, &error);
        if (!window_) GTEST_SKIP() << "no offscreen GL context: " << error;
        if (GetParam() == Dialect::Gles && !window_->graphics().gles) GTEST_SKIP() << "no GLES context";
        renderer_ = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer_->initialize(window_->graphics(), RendererOptions{}, &error)) << error;
    }

    void TearDown() override {
        renderer_.reset();  // GL objects go before the context
        window_.reset();
    }

    // A camera at the origin looking down +Z, clearing to a solid background, with the light off so colours
    // come out as given.
    static void basicFrame(RenderFrame& frame, glm::vec4 background = {0, 0, 0, 1}) {
        frame.clear();
        CameraView camera;
        camera.clear = CameraClear::SolidColor;
        camera.backgroundColor = background;
        frame.cameras.push_back(camera);
        frame.fog.enabled = false;
    }

    PixelImage render(const RenderFrame& frame) {
        renderer_->draw(frame, kScreen);
        return readFramebuffer(kScreen);
    }

    static bool near(glm::u8vec4 pixel, glm::vec4 expected, int tolerance = 6) {
        for (int c = 0; c < 3; ++c) {
            const int want = static_cast<int>(expected[c] * 255.0f + 0.5f);
            if (std::abs(static_cast<int>(pixel[c]) - want) > tolerance) return false;
        }
        return true;
    }

    static glm::u8vec4 at(const PixelImage& image, glm::vec2 pixel) {
        return image.at(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    }

    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace sl::testing

// Lets a failed colour check print its channels.
namespace glm {
inline void PrintTo(const u8vec4& c, std::ostream* os) {
    *os << "rgba(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace glm
