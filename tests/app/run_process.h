// Runs the sightline binary as a person would and captures its output and exit code.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace sl::test {

struct ProcessResult {
    int exitCode = -1;
    std::string output;
};

// stdout and stderr together, or stdout alone (for output that is a document).
inline ProcessResult runSightline(const std::string& arguments, bool withStderr = true) {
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
}

}  // namespace sl::test
