// Runs inside the program's module before main(): the store's folder on IndexedDB.
//
// /save is an IDBFS folder. Before main() it is filled from IndexedDB; after each frame with a
// committed write (WebApp calls Module.slingfallSyncStore) and when the page is hidden, the
// folder is copied back. When IndexedDB cannot be used (private browsing, storage refused, quota
// full) the game plays on in memory and the page says once that progress will not be kept.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var SAVE = '/save';
  var notified = false;
  function storageLost(reason) {
    Module.slingfallStorageReady = false;
    if (notified) return;
    notified = true;
    console.warn('Slingfall: storage unavailable: ' + reason);
    if (Module.slingfallStorageLost) Module.slingfallStorageLost(String(reason));
  }
  FS.mkdir(SAVE);
  var idb = null;
  try { idb = IDBFS.indexedDB(); } catch (e) { idb = null; }
  if (!idb) {
    storageLost('this browser gives the page no IndexedDB');
    return;
  }
  try {
    FS.mount(IDBFS, {}, SAVE);
  } catch (e) {
    storageLost(e && e.message ? e.message : e);
    return;
  }
  addRunDependency('slingfall-store');
  var inFlight = false, again = false;
  // Module.slingfallStoreBusy: a copy is running or asked for; slingfallStoreSaved counts them.
  Module.slingfallStoreBusy = false;
  Module.slingfallStoreSaved = 0;
  function sync() {
    if (!Module.slingfallStorageReady) return;
    Module.slingfallStoreBusy = true;
    if (inFlight) { again = true; return; }
    inFlight = true;
    FS.syncfs(false, function (err) {
      inFlight = false;
      if (err) { Module.slingfallStoreBusy = false; storageLost(err && err.message ? err.message : err); return; }
      Module.slingfallStoreSaved++;
      if (again) { again = false; sync(); return; }
      Module.slingfallStoreBusy = false;
    });
  }
  Module.slingfallSyncStore = sync;
  FS.syncfs(true, function (err) {
    if (err) {
      storageLost(err && err.message ? err.message : err);
    } else {
      Module.slingfallStorageReady = true;
    }
    removeRunDependency('slingfall-store');
  });
  // A phone may kill a hidden page without another word: copy the store while it can.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') sync();
  });
  window.addEventListener('pagehide', sync);
});
