// The browser side of the window loop's platform seam (see platform_loop.h). Emscripten only.
// The data folder is /data, an IDBFS mount web/pre.js makes and fills from the browser's storage before
// main runs; FS.syncfs copies whole files back, and the preference store writes whole files (a temporary
// then a rename), so what the browser keeps is always a complete save. One copy runs at a time; a change
// during a copy is copied after it.
#include "app/platform_loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>
#include <utility>

#include "sdk/address_opener.h"

namespace sl::app::platform {
namespace {

std::function<bool()>& loopFrame() {
    static std::function<bool()> frame;
    return frame;
}

void oneFrame() {
    if (!loopFrame()()) emscripten_cancel_main_loop();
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

void useSystemOpener() {
    AddressOpener::setSystemOpener([](const std::string& address) {
        EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, address.c_str());
        return true;
    });
}

}  // namespace sl::app::platform
