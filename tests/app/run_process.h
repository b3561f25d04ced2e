// Runs the sightline binary as a person would and captures its output and exit code.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace sl::test {

struct ProcessResult {
    int exitCode = -1;
    std::string output;
};

// stdout and stderr together, or stdout alone (for output that is a document).
inline ProcessResult runSightline(const std::string& arguments, bool withStderr = true) {
#ifdef __EMSCRIPTEN__
    // The browser build's tests run under node, which has no popen: node runs the game's node build
    // (sightline.js) as a child process through the shell.
    std::string command = std::string("node --no-experimental-fetch '") + SIGHTLINE_BINARY + "' " + arguments +
                          (withStderr ? " 2>&1" : " 2>/dev/null");
    ProcessResult result;
    // First the run (its output kept on the JS side, its size returned), then the copy into our buffer.
    int exitCode = -1;
    const int size = EM_ASM_INT(
        {
            let out = "";
            let code = 0;
            try {
                out = require("child_process").execSync(UTF8ToString($0), {encoding : "utf8", maxBuffer : 1 << 28});
            } catch (e) {
                out = e.stdout ? e.stdout.toString() : "";
                code = typeof e.status === "number" ? e.status : -1;
            }
            HEAP32[$1 >> 2] = code;
            Module.sightlineRunOutput = out;
            return lengthBytesUTF8(out);
        },
        command.c_str(), &exitCode);
    std::string buffer(static_cast<size_t>(size) + 1, '\0');
    EM_ASM(
        {
            stringToUTF8(Module.sightlineRunOutput, $0, $1);
            Module.sightlineRunOutput = "";
        },
        buffer.data(), static_cast<int>(buffer.size()));
    buffer.resize(static_cast<size_t>(size));
    result.output = std::move(buffer);
    result.exitCode = exitCode;
    return result;
#else
    std::string command = std::string("'") + SIGHTLINE_BINARY + "' " + arguments + (withStderr ? " 2>&1" : " 2>/dev/null");
    ProcessResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
#endif
}

}  // namespace sl::test
