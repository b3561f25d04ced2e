// The native tests under node (the web-tests preset): they read the source tree through NODERAWFS and see
// the environment ctest gives them (SIGHTLINE_ASSETS).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () { Object.assign(ENV, process.env); });
