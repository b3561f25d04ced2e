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
// Opened as index.html?test, the page's scripted test holds the game's clock (app/platform_web.cpp): the
// game runs only the frames run(n) asks for, 1/60 s of virtual time each, and state() says what is on the
// screen between them (app/web_test_probe.h). The test's touches are the browser's own events.
if (typeof location !== 'undefined' && /[?&]test(&|=|$)/.test(location.search)) {
  Module.sightlineTest = {
    budget: 0,
    frames: 0,
    resolve: null,
    frameDone: function () {
      ++this.frames;
      if (--this.budget > 0 || !this.resolve) return;
      var resolve = this.resolve;
      this.resolve = null;
      resolve(this.frames);
    },
    // Runs `frames` frames; the promise holds the count of frames run so far.
    run: function (frames) {
      var test = this;
      return new Promise(function (resolve) {
        test.budget = frames;
        test.resolve = resolve;
      });
    },
    // The game's state; with a character's name (and "Head" or "Body"), also the drag onto it.
    state: function (aimName, aimPart) {
      return JSON.parse(ccall('sightline_test_state', 'string', ['string', 'string'], [aimName || '', aimPart || '']));
    },
  };
}
