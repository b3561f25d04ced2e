// Plays one scripted headless run of the sightline binary in a fresh temporary folder that holds the run's
// report and data folder (so every run starts from the default preferences), and reads the report back.
// Depends on: run_process.h (SIGHTLINE_BINARY), nlohmann-json.
#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "run_process.h"

namespace sl::test {

struct ScriptedRun {
    int exitCode = -1;
    std::string output;     // stdout and stderr together
    nlohmann::json report;  // discarded (not an object) when the run wrote none or a broken one
};

// arguments: what to play (level, levels folder, script); --report and --data-dir are added. The folder is
// <temp>/<prefix><process id><suffix>, removed before and after the run.
inline ScriptedRun runScripted(const std::string& prefix, const std::string& suffix, const std::string& arguments) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + suffix);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const ProcessResult r = runSightline(arguments + " --report '" + (dir / "report.json").string() + "' --data-dir '" +
                                         (dir / "data").string() + "'");
    ScriptedRun run;
    run.exitCode = r.exitCode;
    run.output = r.output;
    if (std::ifstream in(dir / "report.json"); in) run.report = nlohmann::json::parse(in, nullptr, false);
    fs::remove_all(dir);
    return run;
}

}  // namespace sl::test
