// Part of the web backend, run before the program: the data directory lives on IndexedDB.
// The first sync (database into memory) finishes before main runs, so the game's first read of
// a save file sees what the last visit wrote. Every file written, renamed or deleted below the
// directory marks the storage dirty (the file system's own calls are wrapped for that); the frame loop then syncs it back (chompstopSyncStorage),
// one sync at a time, with a further one queued if a write lands while a sync runs.
var chompstopDataDirectory = '/data';

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var dirty = false, syncing = false, again = false;
  var below = function(path) {
    return typeof path === 'string' &&
        (path === chompstopDataDirectory || path.indexOf(chompstopDataDirectory + '/') === 0);
  };
  var mark = function(path) { if (below(path)) dirty = true; };
  // The calls are named as written, not by strings: the optimiser renames the file system's
  // functions along with every use of them.
  var watched = function(original, pathsOf) {
    return function() {
      var result = original.apply(FS, arguments);
      pathsOf(arguments).forEach(mark);
      return result;
    };
  };
  FS.write = watched(FS.write, function(a) { return [a[0] && a[0].path]; });
  FS.rename = watched(FS.rename, function(a) { return [a[0], a[1]]; });
  FS.unlink = watched(FS.unlink, function(a) { return [a[0]]; });
  FS.rmdir = watched(FS.rmdir, function(a) { return [a[0]]; });
  FS.mkdir = watched(FS.mkdir, function(a) { return [a[0]]; });

  var push = function() {
    syncing = true;
    dirty = false;
    FS.syncfs(false, function(error) {
      syncing = false;
      if (error) console.warn('Saving to IndexedDB failed: ' + error);
      else if (Module['onStorageSynced']) Module['onStorageSynced']();
      if (again || dirty) { again = false; push(); }
    });
  };
  // True when everything written so far is in the database.
  Module['chompstopStorageSettled'] = function() { return !dirty && !syncing; };
  Module['chompstopSyncStorage'] = function(onlyIfWritten) {
    if (onlyIfWritten && !dirty) return;
    if (syncing) { again = true; return; }
    push();
  };

  FS.mkdir(chompstopDataDirectory);
  try {
    FS.mount(IDBFS, {}, chompstopDataDirectory);
  } catch (error) {
    console.warn('No IndexedDB: nothing will be kept after this visit (' + error + ')');
    return;
  }
  addRunDependency('chompstop-storage');
  FS.syncfs(true, function(error) {
    if (error) console.warn('Reading IndexedDB failed: ' + error);
    dirty = false;  // the files just read are already in the database
    removeRunDependency('chompstop-storage');
  });
});
