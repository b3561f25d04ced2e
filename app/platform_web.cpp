// The browser side of the window loop's platform seam (see platform_loop.h). Emscripten only.
// The data folder is /data, an IDBFS mount web/pre.js makes and fills from the browser's storage before
// main runs; FS.syncfs copies whole files back, and the preference store writes whole files (a temporary
// then a rename), so what the browser keeps is always a complete save. One copy runs at a time; a change
// during a copy is copied after it.
// A page opened as index.html?test has Module.sightlineTest (web/pre.js): its `budget` is how many frames
// the test lets run; each display frame runs at most a few of them, and when none is left the game stands
// still (nothing stepped, nothing drawn) until the test asks for more and has read the state.
#include "app/platform_loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <memory>
#include <string>
#include <utility>

#include "app/web_test_probe.h"
#include "sdk/address_opener.h"

namespace sl::app::platform {
namespace {

// Frames run in one display frame while a test has frames to spend; only the last of them is drawn.
constexpr int kTestFramesPerDisplayFrame = 4;

std::function<bool()>& loopFrame() {
    static std::function<bool()> frame;
    return frame;
}

std::unique_ptr<WebTestProbe>& probe() {
    static std::unique_ptr<WebTestProbe> p;
    return p;
}

// Whether the frame being run is the last of its display frame's batch.
bool& shown() {
    static bool s = true;
    return s;
}

bool testHoldsClock() {
    static const bool held = EM_ASM_INT({ return Module.sightlineTest ? 1 : 0; }) != 0;
    return held;
}

void oneFrame() {
    if (!testHoldsClock()) {
        if (!loopFrame()()) emscripten_cancel_main_loop();
        return;
    }
    for (int i = 0; i < kTestFramesPerDisplayFrame; ++i) {
        const int budget = EM_ASM_INT({ return Module.sightlineTest.budget; });
        if (budget <= 0) return;
        shown() = budget == 1 || i == kTestFramesPerDisplayFrame - 1;
        const bool more = loopFrame()();
        EM_ASM({ Module.sightlineTest.frameDone(); });
        if (!more) {
            emscripten_cancel_main_loop();
            return;
        }
    }
}

}  // namespace

bool threadsAvailable() { return false; }
bool loopIsPaced() { return true; }

void runFrames(std::function<bool()> frame) {
    loopFrame() = std::move(frame);
    // 0: the browser's display rate; true: the caller's stack frame stays as it is and this never returns.
    emscripten_set_main_loop(oneFrame, 0, true);
}

void afterFrame() {
    // A changed file in /data (its modification times, summed) since the last copy starts a copy.
    EM_ASM({
        var state = Module.sightlineSync || (Module.sightlineSync = {stamp: -1, busy: false, again: false});
        var stamp = 0;
        try {
            var names = FS.readdir('/data');
            for (var i = 0; i < names.length; ++i) {
                if (names[i] === '.' || names[i] === '..') continue;
                var st = FS.stat('/data/' + names[i]);
                stamp += st.mtime.getTime() + st.size;
            }
        } catch (e) { return; }
        if (state.stamp === -1) { state.stamp = stamp; return; }
        if (stamp === state.stamp) return;
        state.stamp = stamp;
        if (state.busy) { state.again = true; return; }
        var copy = function() {
            state.busy = true;
            FS.syncfs(false, function(err) {
                state.busy = false;
                if (err) console.warn('sightline: could not save to the browser storage: ' + err);
                if (state.again) { state.again = false; copy(); }
            });
        };
        copy();
    });
}

void attachWorld(World* world) {
    if (!testHoldsClock()) return;
    probe().reset();
    if (world) probe() = std::make_unique<WebTestProbe>(*world);
}

bool frameIsShown() { return shown(); }

double frameSeconds(double elapsedSeconds) { return testHoldsClock() ? 1.0 / 60.0 : elapsedSeconds; }

void useSystemOpener() {
    AddressOpener::setSystemOpener([](const std::string& address) {
        EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, address.c_str());
        return true;
    });
}

}  // namespace sl::app::platform

// The page's test asks for the state between frames: Module._sightline_test_state(name, part).
extern "C" EMSCRIPTEN_KEEPALIVE const char* sightline_test_state(const char* aimName, const char* aimPart) {
    static std::string text;
    auto& p = sl::app::platform::probe();
    text = p ? p->state(aimName ? aimName : "", aimPart && *aimPart ? aimPart : "Body") : "null";
    return text.c_str();
}
