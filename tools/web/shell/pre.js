// Runs inside the module before main (emcc --pre-js): the data folder in IndexedDB, the
// packaged font, and the hooks the page (web.js), the game and the browser test call.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  ENV['DICHROMA_FONT'] = '/font/dichroma.ttf';
  // The save, the counters and the log live in IndexedDB; main starts once they are read.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('dichroma-data');
  FS.syncfs(true, function (err) {
    if (err) console.error('Dichroma: cannot read the saved data: ' + err);
    removeRunDependency('dichroma-data');
  });
});

// Stores the data folder in IndexedDB. Called after every file the game writes
// (engine/core/files.cpp) and when the page is hidden; one store runs at a time and calls
// made meanwhile are folded into one more.
(function () {
  var busy = false, again = false, waiters = [];
  function store() {
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('Dichroma: cannot store the saved data: ' + err);
      if (again) {
        again = false;
        store();
        return;
      }
      Module['dichromaStores'] = (Module['dichromaStores'] || 0) + 1;
      var w = waiters;
      waiters = [];
      w.forEach(function (resolve) { resolve(); });
    });
  }
  Module['dichromaPersist'] = function () {
    if (busy) again = true;
    else store();
  };
  // Resolves when everything written so far is in IndexedDB.
  Module['dichromaStored'] = function () {
    return new Promise(function (resolve) {
      if (!busy) resolve();
      else waiters.push(resolve);
    });
  };
})();

// The run summary (the JSON of --state) and the recent frame times in milliseconds.
Module['dichromaState'] = function () {
  return JSON.parse(UTF8ToString(Module['_dichroma_web_state']()));
};
// The centre of the active UI element named `name`, [x, y] as fractions of the game's
// screen from the top-left, or null.
Module['dichromaLocate'] = function (name) {
  var len = lengthBytesUTF8(name) + 1, ptr = _malloc(len);
  stringToUTF8(name, ptr, len);
  var at = JSON.parse(UTF8ToString(Module['_dichroma_web_locate'](ptr)));
  _free(ptr);
  return at;
};
Module['dichromaFrameTimes'] = function () {
  return JSON.parse(UTF8ToString(Module['_dichroma_web_frame_times']()));
};
