// Linked in front of the game's module (--pre-js): the data folder on the browser's persistent
// storage. /data is an IndexedDB-backed folder (IDBFS), read in before main() starts, so the first
// scene already sees the stored preferences and results logs. Every change to a file under /data
// (a store commit, a log record appended, a file renamed into place) queues one copy to IndexedDB
// that runs as soon as the frame that made the change returns: one copy per frame however many
// writes it made, and a copy that finds another running waits for it and then runs once more.
var askisiStorage = (Module.askisiStorage = {
  mount: '/data',
  usable: false, // the stored data was read and changes are being kept
  problem: '', // why not, in words for the page
  copies: 0, // copies to IndexedDB finished (tests wait on this)
  writes: 0, // changes seen under /data
  running: false,
  again: false,
  queued: false,
});

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var st = askisiStorage;
  FS.mkdir(st.mount);
  function refuse(why) {
    st.usable = false;
    st.problem = why;
    if (Module.askisiMessage) Module.askisiMessage('storage', why);
  }
  var idb = null;
  try {
    idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
  } catch (e) {
    idb = null; // some browsers throw on the very access in private mode
  }
  if (!idb) {
    refuse('this browser keeps no data for this page (no IndexedDB)');
    return;
  }
  FS.mount(IDBFS, {}, st.mount);
  addRunDependency('askisi-data');
  FS.syncfs(true, function (err) {
    if (err) refuse('the stored data could not be read (' + (err.message || err) + ')');
    else st.usable = true;
    removeRunDependency('askisi-data');
  });
  // Ask the browser not to clear the data under storage pressure; a refusal changes nothing here.
  try {
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
  } catch (e) {}
  watchWrites();
});

function askisiUnder(path) {
  var m = askisiStorage.mount;
  return typeof path === 'string' && (path === m || path.indexOf(m + '/') === 0);
}

// Copies /data to IndexedDB now, or right after the copy that is running.
function askisiCopyOut() {
  var st = askisiStorage;
  st.queued = false;
  if (!st.usable) return;
  if (st.running) {
    st.again = true;
    return;
  }
  st.running = true;
  FS.syncfs(false, function (err) {
    st.running = false;
    st.copies++;
    if (err) {
      st.usable = false;
      st.problem = 'the browser refused to store more (' + (err.message || err) + ')';
      if (Module.askisiMessage) Module.askisiMessage('storage', st.problem);
      return;
    }
    if (st.again) {
      st.again = false;
      askisiCopyOut();
    }
  });
}
Module.askisiCopyOut = askisiCopyOut;

// True when every change seen so far is in IndexedDB.
Module.askisiStored = function () {
  var st = askisiStorage;
  return !st.queued && !st.running && !st.again;
};

function askisiChanged(path) {
  var st = askisiStorage;
  if (!askisiUnder(path)) return;
  st.writes++;
  if (st.queued) return;
  st.queued = true;
  // A microtask runs once the wasm call that wrote (the frame) has returned, before anything else.
  Promise.resolve().then(askisiCopyOut);
}

function watchWrites() {
  function wrap(name, pathOf) {
    var original = FS[name];
    FS[name] = function () {
      var result = original.apply(FS, arguments);
      askisiChanged(pathOf.apply(null, arguments));
      return result;
    };
  }
  var first = function (p) {
    return p;
  };
  wrap('write', function (stream) {
    return stream && stream.path;
  });
  wrap('unlink', first);
  wrap('rename', function (from, to) {
    return askisiUnder(to) ? to : from;
  });
  wrap('truncate', function (p) {
    return typeof p === 'string' ? p : '';
  });
  wrap('ftruncate', function (fd) {
    var s = FS.getStream(fd);
    return s && s.path;
  });
  wrap('mkdir', first);
  wrap('rmdir', first);
  // A tab put away may be killed without warning: what is still queued goes now.
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') askisiCopyOut();
    });
    window.addEventListener('pagehide', askisiCopyOut);
  }
}

// SDL's audio code (2.26) hands its audio context to this helper of newer emscripten releases,
// which 3.1.6 does not have: browsers keep a new context suspended until the first tap or key.
function autoResumeAudioContext(context) {
  if (typeof document === 'undefined' || !context) return;
  var events = ['keydown', 'mousedown', 'touchstart', 'touchend', 'pointerdown'];
  function resume() {
    if (context.state === 'suspended' && context.resume) context.resume();
    if (context.state !== 'suspended') {
      events.forEach(function (name) {
        document.removeEventListener(name, resume, true);
      });
    }
  }
  events.forEach(function (name) {
    document.addEventListener(name, resume, true);
  });
}

// SDL's audio callback calls a function of the wasm table through dynCall, which this emscripten
// leaves out unless asked; the table lookup is all it needs (its signatures carry no 64-bit values).
function dynCall(signature, pointer, args) {
  return getWasmTableEntry(pointer).apply(null, args || []);
}
