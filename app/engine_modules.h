// One place that makes every engine module's component types known to scene documents by name, so any
// entry point (the window, a screenshot run, the headless runner) loads the same documents.
// Depends on: nothing in this header; the .cpp touches each module's registration function.
#pragma once

namespace sl::app {

// Safe to call more than once (each type registers on its first use only).
void registerEngineModules();

}  // namespace sl::app
