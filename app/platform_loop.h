// The window loop's platform seam: what differs between the desktop and the browser, and nothing else.
//   desktop (platform_desktop.cpp): a plain loop; threads; links open through the system's opener (xdg-open).
//   browser (platform_web.cpp, emscripten): each frame is one main-loop callback of the page (the page
//     paces it to the display); no threads; links open in a new tab; the data folder lives in the
//     browser's storage (IDBFS, mounted by web/pre.js before main) and is copied there after each frame
//     that changed a file in it, so a saved preference file is always a whole one. Opened with a test
//     query string (index.html?test), the page's scripted test holds the clock: the game runs only the
//     frames the test asks for, each one 1/60 s of virtual time, and the test reads the world's state
//     (web_test_probe.h) between them, so the same taps give the same game.
// Depends on: the standard library only (emscripten in platform_web.cpp).
#pragma once

#include <functional>

namespace sl {
class World;
}

namespace sl::app::platform {

// Whether worker threads can be started (false in the browser).
bool threadsAvailable();
// Whether the platform paces frames itself (true in the browser: the loop must not sleep).
bool loopIsPaced();
// Runs `frame` until it returns false. In the browser it returns at once after handing `frame` to the
// page's main loop, which keeps the caller's frame alive; the page never quits.
void runFrames(std::function<bool()> frame);
// After each frame: in the browser, persists the data folder when something in it changed.
void afterFrame();
// Sets how AddressOpener's System mode opens an address on this platform.
void useSystemOpener();
// The world the frames step, once it is made (null when it goes): what a page-side test reads.
void attachWorld(World* world);
// Whether this frame is drawn: always, but while a browser test runs a batch of frames in one display
// frame, only the batch's last (the one the page shows).
bool frameIsShown();
// The virtual seconds a frame steps the world by, given the real seconds since the last one: those, or
// a fixed 1/60 s while a browser test holds the clock.
double frameSeconds(double elapsedSeconds);

}  // namespace sl::app::platform
