// The scenario script reader: any text gives a script or one error line, never a crash or a hang.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/runner/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    sl::app::ScriptParse parsed = sl::app::parseScript(text, "fuzz.json");
    if (parsed.script.has_value() == !parsed.error.empty()) std::abort();  // exactly one of the two
    if (parsed.error.size() > 4096) std::abort();                         // errors quote shortly
    if (parsed.script)
        for (const sl::app::Step& s : parsed.script->steps)
            if (!(s.at >= 0 && s.at <= 3600) || !(s.dx >= -10000 && s.dx <= 10000)) std::abort();
    return 0;
}
