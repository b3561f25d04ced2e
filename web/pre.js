// Runs before the game's main in the page: the game's arguments, and the data folder (/data) mounted on
// the browser's storage (IDBFS) and filled from it before main opens the preference store.
Module.arguments = Module.arguments || ['--assets-dir', '/assets', '--data-dir', '/data'];
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('sightline-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('sightline: the browser storage could not be read: ' + err);
    var kept = FS.readdir('/data').filter(function (n) { return n !== '.' && n !== '..'; });
    console.log('sightline: the browser storage holds ' + kept.length + ' files: ' + kept.join(' '));
    removeRunDependency('sightline-data');
  });
});
