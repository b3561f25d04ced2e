// Screenshots: a world stepped in frames of 1/60 s of virtual time, then drawn once offscreen (SDL's
// offscreen driver: a real GL context without a display) and written as a PNG. The same world, steps and
// screen (1280x720, or --size) as a headless run, so a picture shows what a headless run of that length reached.
// Exit codes: 0 written; 2 bad input (an unknown scene, a file that cannot be written); 1 an internal error
// (no GL context at all, a renderer that does not start).
// Depends on: options.h. No SDL or GL in this header.
#pragma once

#include <functional>
#include <string>

#include "app/options.h"
#include "engine/render_model/camera_math.h"

namespace sl {
class World;
}

namespace sl::app {

// `sightline --screenshot FILE [--scene NAME] [--at SECONDS]`: loads the scene (the start scene when none
// is named), then renderScreenshot.
int runScreenshot(const Options& options);

// Steps `world` from where it stands for `atSeconds` of virtual time in frames of 1/60 s (calling
// `beforeEachFrame`, when given, before each step: a script driver feeds its inputs there), then renders
// the frame at that moment, UI included, and writes it to `file`. The world's UI and cameras are told the
// screen size (`size`, --size) first. Messages go to stderr; returns the exit code.
int renderScreenshot(World& world, const std::string& file, double atSeconds,
                     const std::function<void(World&)>& beforeEachFrame = {}, ScreenSize size = {1280, 720});

}  // namespace sl::app
