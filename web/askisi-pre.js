// Linked in front of the game's module (--pre-js): the learner's data folder, kept in the browser.
//
// /data is a memory folder that is read in from IndexedDB before main() starts, so the first scene
// already sees the stored preferences, results and logs; every change under it (a store commit, a log
// record appended, a file renamed into place) is written back as soon as the frame that made it
// returns, in one IndexedDB transaction that the browser applies whole or not at all.
//
// One tab at a time owns the data. Each tab keeps its own copy of the folder in memory, so two tabs
// writing back would each overwrite the other's results; instead the owner holds a Web Lock
// ("askisi-data"), which the browser gives to one tab of the origin and takes back when that tab
// closes or dies, and a second tab says the game is open elsewhere and offers to take it over. Taking
// over asks the owner (BroadcastChannel) to stop its game, write what it still has and let the lock
// go; the new owner then reads the folder afresh, before its first scene. A lock cannot be left behind
// by a killed tab, and there is nothing to merge: at every moment one copy is the learner's data.
//
// A write the browser refuses (no space left, the quota) is kept: the changed files stay in memory,
// the page is told, and the write is tried again (after each change, and on a growing timer) until it
// goes through. The browser's estimate of the space left is read after every write, so the page can
// warn before the space runs out, and the browser is asked to keep the data (persistent storage).
//
// The IndexedDB layout is the one earlier builds wrote (database "/data", store FILE_DATA, one entry
// per path with its time, mode and bytes), so a learner's stored data carries over.
// A browser that prefers reduced motion gets the game's: glides arrive at once, animations keep still.
if (typeof matchMedia === 'function' && Module.arguments && Module.arguments[0] === 'play' &&
    matchMedia('(prefers-reduced-motion: reduce)').matches)
  Module.arguments.push('--reduced-motion');

var askisiStorage = (Module.askisiStorage = {
  mount: '/data',
  usable: false, // the stored data was read and every change so far is in IndexedDB or on its way
  // starting | waiting (another tab has the game) | claiming | stored | writing | unsaved |
  // none (nothing can be kept) | released (another tab took the game over)
  state: 'starting',
  problem: '', // why nothing can be kept, for the page
  error: '', // the last refused write, as the browser said it
  persisted: null, // the browser's answer to navigator.storage.persist()
  estimate: null, // { usage, quota } in bytes, as last read
  unsaved: [], // paths whose newest bytes are not in IndexedDB
  copies: 0, // writes to IndexedDB finished (tests wait on this)
  failures: 0, // writes refused since the last that went through
  writes: 0, // changes seen under /data
  tab: Math.random().toString(36).slice(2) + Date.now().toString(36),
});

var ASKISI_DB = '/data';
var ASKISI_DB_VERSION = 21;
var ASKISI_STORE = 'FILE_DATA';
var ASKISI_LOCK = 'askisi-data';

// What IndexedDB holds, as far as this tab knows: path -> modification time (ms). Only the owner
// writes, so after a read or a finished write this is exact.
var askisiRemote = {};
var askisiDirty = {}; // paths changed since the last write began
var askisiDb = null;
var askisiRunning = false;
var askisiAgain = false;
var askisiQueued = false;
var askisiRetry = null;
var askisiFlushed = []; // callbacks waiting until nothing is left to write (or a write failed)
var askisiRelease = null; // resolves the lock's promise: the lock goes when it is called
var askisiChannel = null;
var askisiWaitRequest = null; // aborts a quiet wait for the lock (a reload's old page letting go)
var askisiHanded = null; // files a previous owner could not write and handed over

function askisiTell(what, text) {
  if (Module.askisiMessage) Module.askisiMessage(what, text || '');
}

function askisiSetState(state) {
  var st = askisiStorage;
  if (st.state === state) return;
  st.state = state;
  askisiTell('store', state);
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var st = askisiStorage;
  FS.mkdir(st.mount);
  FS.mount(MEMFS, {}, st.mount);
  var idb = null;
  try {
    idb = typeof indexedDB !== 'undefined' ? indexedDB : null;
  } catch (e) {
    idb = null; // some browsers throw on the very access in private mode
  }
  if (!idb) {
    askisiRefuse('ο φυλλομετρητής δεν κρατά δεδομένα για αυτή τη σελίδα (δεν έχει IndexedDB)');
    return;
  }
  addRunDependency('askisi-data');
  askisiWatchWrites();
  askisiOwn();
});

function askisiRefuse(why) {
  var st = askisiStorage;
  st.usable = false;
  st.problem = why;
  askisiSetState('none');
  askisiTell('storage', why);
}

// --- one owner across tabs ------------------------------------------------------------------

function askisiPost(message) {
  message.from = askisiStorage.tab;
  if (askisiChannel) askisiChannel.postMessage(message);
}

function askisiOwn() {
  var locks = typeof navigator !== 'undefined' && navigator.locks;
  if (!locks || typeof BroadcastChannel === 'undefined') {
    // An older browser without Web Locks: the tab plays as the only one.
    askisiBegin();
    return;
  }
  askisiChannel = new BroadcastChannel('askisi-data');
  askisiChannel.onmessage = function (event) {
    askisiHear(event.data || {});
  };
  var claim = false;
  try {
    claim = sessionStorage.getItem('askisi-claim') === '1';
    sessionStorage.removeItem('askisi-claim');
  } catch (e) {}
  if (claim) {
    Module.askisiTakeOver();
    return;
  }
  locks
    .request(ASKISI_LOCK, { ifAvailable: true }, function (lock) {
      if (lock) return askisiHold();
      askisiWaitQuietly();
      return null;
    })
    .catch(function (e) {
      console.warn('askisi: the data lock: ' + e);
    });
}

// The lock is taken: by another tab, or by this tab's own page before a reload, which lets it go
// in a moment. Wait for it, and ask who has it: a tab that answers has the game open.
function askisiWaitQuietly() {
  var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
  askisiWaitRequest = controller;
  navigator.locks
    .request(ASKISI_LOCK, controller ? { signal: controller.signal } : {}, function () {
      askisiWaitRequest = null;
      return askisiHold();
    })
    .catch(function () {}); // aborted: another tab answered
  askisiPost({ type: 'who' });
}

// The page's "play here": asks the owner to let the game go, and waits for the lock.
Module.askisiTakeOver = function () {
  var st = askisiStorage;
  if (st.state === 'claiming' || askisiRelease) return;
  if (st.state === 'released') {
    // This page's game was stopped: it starts again from the stored data, on a new page.
    try {
      sessionStorage.setItem('askisi-claim', '1');
    } catch (e) {}
    location.reload();
    return;
  }
  askisiSetState('claiming');
  askisiPost({ type: 'release' });
  if (askisiWaitRequest === null || askisiWaitRequest.signal.aborted) {
    askisiWaitRequest = null;
    navigator.locks.request(ASKISI_LOCK, askisiHold).catch(function (e) {
      console.warn('askisi: the data lock: ' + e);
    });
  }
};

function askisiHold() {
  askisiPost({ type: 'here' });
  askisiBegin();
  return new Promise(function (resolve) {
    askisiRelease = resolve;
  });
}

function askisiHear(m) {
  var st = askisiStorage;
  if (m.to && m.to !== st.tab) return;
  if (m.type === 'who' && askisiRelease && st.state !== 'released') {
    askisiPost({ type: 'here' });
  } else if (m.type === 'here') {
    if (st.state === 'claiming') {
      askisiPost({ type: 'release' }); // someone took the lock first: ask again
    } else if (st.state === 'starting' && askisiWaitRequest) {
      askisiWaitRequest.abort();
      askisiWaitRequest = null;
      askisiSetState('waiting');
    }
  } else if (m.type === 'release' && askisiRelease && st.state !== 'released') {
    askisiLetGo(m.from);
  } else if (m.type === 'handover' && st.state === 'claiming') {
    askisiHanded = m.files;
    askisiPost({ type: 'handed', to: m.from });
  } else if (m.type === 'handed' && st.handingTo === m.from) {
    askisiReleased();
  }
}

// Another tab takes the game over: this one stops playing, writes what it has, and hands over what
// the browser would not take, then lets the lock go.
function askisiLetGo(claimant) {
  var st = askisiStorage;
  if (st.state === 'starting') {
    st.releaseTo = claimant; // once the data is read in: letting go half-way would lose it
    return;
  }
  st.handingTo = claimant;
  if (st.state !== 'releasing') {
    askisiStop();
    st.state = 'releasing';
  }
  askisiFlush(function () {
    var left = askisiPending();
    if (!left.put.length && !left.del.length) {
      askisiReleased();
      return;
    }
    var files = left.put
      .filter(function (p) {
        return !left.local[p].dir;
      })
      .map(function (p) {
        return { path: p, time: left.local[p].time, mode: left.local[p].mode, bytes: FS.readFile(p) };
      });
    askisiPost({ type: 'handover', to: claimant, files: files });
  });
}

function askisiStop() {
  Module.askisiStopped = true;  // the game, asleep between frames, then stays paused
  if (Module.pauseMainLoop) Module.pauseMainLoop();
  var sdl = Module.SDL2;
  if (sdl && sdl.audioContext && sdl.audioContext.suspend) sdl.audioContext.suspend();
}
Module.askisiStop = askisiStop;

// The game sleeps while nothing on its screen moves; the page's own calls into it (a new exercise,
// a scene opened, a field focused by a screen reader) may change what it shows, so each wakes it.
Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
  Object.keys(Module).forEach(function (name) {
    var call = Module[name];
    if (name.indexOf('_askisi_') !== 0 || name === '_askisi_wake' || typeof call !== 'function') return;
    var woken = function () {
      var result = call.apply(this, arguments);
      Module[name] = woken;  // a first call puts the bare export in its place
      if (Module._askisi_wake) Module._askisi_wake();
      return result;
    };
    Module[name] = woken;
  });
});

function askisiReleased() {
  var st = askisiStorage;
  st.handingTo = null;
  st.usable = false;
  if (askisiRetry) clearTimeout(askisiRetry);
  askisiRetry = null;
  askisiSetState('released');
  var release = askisiRelease;
  askisiRelease = null;
  if (release) release();
}

// --- reading and writing IndexedDB ----------------------------------------------------------

function askisiOpen(callback) {
  if (askisiDb) return callback(null, askisiDb);
  var request;
  try {
    request = indexedDB.open(ASKISI_DB, ASKISI_DB_VERSION);
  } catch (e) {
    return callback(e);
  }
  request.onupgradeneeded = function () {
    var db = request.result;
    var store = db.objectStoreNames.contains(ASKISI_STORE)
      ? request.transaction.objectStore(ASKISI_STORE)
      : db.createObjectStore(ASKISI_STORE);
    if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
  };
  request.onsuccess = function () {
    askisiDb = request.result;
    // The browser closed the database (the site's data cleared): open it again for the next write,
    // which then writes every file, since nothing is known to be there.
    askisiDb.onclose = function () {
      askisiDb = null;
      askisiRemote = {};
    };
    askisiDb.onversionchange = function () {
      if (askisiDb) askisiDb.close();
      askisiDb = null;
      askisiRemote = {};
    };
    callback(null, askisiDb);
  };
  request.onerror = function (e) {
    e.preventDefault();
    callback(request.error || new Error('IndexedDB would not open'));
  };
  request.onblocked = function () {
    callback(new Error('IndexedDB is held by an older page'));
  };
}

// Reads the whole store into /data (this tab owns the data now).
function askisiBegin() {
  var st = askisiStorage;
  askisiSetState('starting');
  askisiOpen(function (err, db) {
    if (err) return askisiStarted('τα αποθηκευμένα δεδομένα δεν διαβάστηκαν (' + (err.message || err) + ')');
    var entries = [];
    var tx;
    try {
      tx = db.transaction([ASKISI_STORE], 'readonly');
    } catch (e) {
      return askisiStarted('τα αποθηκευμένα δεδομένα δεν διαβάστηκαν (' + e.message + ')');
    }
    tx.objectStore(ASKISI_STORE).openCursor().onsuccess = function (event) {
      var cursor = event.target.result;
      if (!cursor) return;
      entries.push({ path: String(cursor.key), value: cursor.value });
      cursor.continue();
    };
    tx.oncomplete = function () {
      askisiRemote = {};
      askisiLoading = true;
      try {
        entries.sort(function (a, b) {
          return a.path < b.path ? -1 : a.path > b.path ? 1 : 0;
        });
        entries.forEach(function (e) {
          if (!askisiUnder(e.path) || !e.value) return;
          var time = new Date(e.value.timestamp).getTime();
          if (FS.isDir(e.value.mode)) FS.mkdirTree(e.path);
          else FS.writeFile(e.path, e.value.contents, { canOwn: true });
          FS.utime(e.path, time, time);
          askisiRemote[e.path] = time;
        });
        (askisiHanded || []).forEach(function (f) {
          FS.mkdirTree(f.path.slice(0, f.path.lastIndexOf('/')));
          FS.writeFile(f.path, f.bytes);
          FS.utime(f.path, f.time, f.time);
          askisiDirty[f.path] = true;
        });
      } finally {
        askisiLoading = false;
      }
      askisiHanded = null;
      askisiStarted('');
    };
    tx.onabort = function () {
      askisiStarted('τα αποθηκευμένα δεδομένα δεν διαβάστηκαν (' + String(tx.error) + ')');
    };
  });
}
var askisiLoading = false;

function askisiStarted(problem) {
  var st = askisiStorage;
  if (problem) {
    askisiRefuse(problem);
  } else {
    st.usable = true;
    askisiSetState('stored');
    askisiAskToKeep();
    askisiMeasure();
    if (Object.keys(askisiDirty).length) askisiCopyOut();
  }
  removeRunDependency('askisi-data');
  if (st.releaseTo) {
    var claimant = st.releaseTo;
    st.releaseTo = null;
    askisiLetGo(claimant);
  }
}

function askisiAskToKeep() {
  var st = askisiStorage;
  try {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persist().then(function (granted) {
      st.persisted = !!granted;
      askisiTell('persisted', granted ? '1' : '0');
    });
  } catch (e) {}
}

// The space the browser gives the page, after every write: the page warns while there is still room.
function askisiMeasure() {
  var st = askisiStorage;
  try {
    if (!navigator.storage || !navigator.storage.estimate) return;
    navigator.storage.estimate().then(function (e) {
      var used = askisiSize();
      st.estimate = { usage: e.usage, quota: e.quota, data: used };
      askisiTell('space', '');
    });
  } catch (e) {}
}

function askisiSize() {
  var total = 0;
  var local = askisiLocal();
  for (var p in local) total += local[p].size;
  return total;
}

function askisiUnder(path) {
  var m = askisiStorage.mount;
  return typeof path === 'string' && (path === m || path.indexOf(m + '/') === 0);
}

function askisiLocal() {
  var out = {};
  (function walk(dir) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var p = dir + '/' + name;
      var s = FS.stat(p);
      var isDir = FS.isDir(s.mode);
      out[p] = { time: s.mtime.getTime(), mode: s.mode, dir: isDir, size: isDir ? 0 : s.size };
      if (isDir) walk(p);
    });
  })(askisiStorage.mount);
  return out;
}

// What IndexedDB lacks: files new or changed since they were written, and paths gone from /data.
function askisiPending() {
  var local = askisiLocal();
  var put = [];
  var del = [];
  for (var p in local) if (askisiDirty[p] || askisiRemote[p] !== local[p].time) put.push(p);
  for (var q in askisiRemote) if (!(q in local)) del.push(q);
  put.sort();
  del.sort().reverse();
  return { local: local, put: put, del: del };
}

function askisiFlush(callback) {
  askisiFlushed.push(callback);
  askisiCopyOut();
}

function askisiSettle() {
  var waiting = askisiFlushed;
  askisiFlushed = [];
  waiting.forEach(function (f) {
    f();
  });
}

// Writes what IndexedDB lacks now, or right after the write that is running.
function askisiCopyOut() {
  var st = askisiStorage;
  askisiQueued = false;
  if (st.state === 'none' || st.state === 'released' || st.state === 'starting') return;
  if (st.state === 'waiting' || st.state === 'claiming') return;
  if (askisiRunning) {
    askisiAgain = true;
    return;
  }
  if (askisiRetry) clearTimeout(askisiRetry);
  askisiRetry = null;
  var todo = askisiPending();
  st.unsaved = todo.put.concat(todo.del);
  if (!st.unsaved.length) {
    askisiDirty = {};
    st.usable = true;
    if (st.state !== 'releasing') askisiSetState('stored');
    askisiSettle();
    return;
  }
  var dirty = askisiDirty;
  askisiDirty = {};
  askisiRunning = true;
  if (st.state !== 'releasing' && st.state !== 'unsaved') askisiSetState('writing');
  var finished = false;
  function done(error) {
    if (finished) return;
    finished = true;
    askisiRunning = false;
    st.copies++;
    if (error) {
      for (var p in dirty) askisiDirty[p] = true;
      st.failures++;
      st.usable = false;
      st.error = String((error && (error.name + ': ' + error.message)) || error);
      console.warn('askisi: the data was not stored (' + st.error + '); it is kept and tried again');
      if (st.state !== 'releasing') askisiSetState('unsaved');
      askisiMeasure();
      askisiSettle();
      // Tried again after each change, and on a timer growing to 15 s while the browser refuses.
      var delay = Math.min(15000, 500 * Math.pow(2, Math.min(st.failures, 5)));
      if (st.state !== 'releasing') askisiRetry = setTimeout(askisiCopyOut, delay);
      return;
    }
    todo.put.forEach(function (p) {
      askisiRemote[p] = todo.local[p].time;
    });
    todo.del.forEach(function (p) {
      delete askisiRemote[p];
    });
    st.failures = 0;
    st.error = '';
    askisiMeasure();
    if (askisiAgain) askisiAgain = false;
    askisiCopyOut();
  }
  askisiOpen(function (err, db) {
    if (err) return done(err);
    var tx;
    try {
      tx = db.transaction([ASKISI_STORE], 'readwrite', { durability: 'strict' });
      var store = tx.objectStore(ASKISI_STORE);
      todo.put.forEach(function (p) {
        var l = todo.local[p];
        var entry = { timestamp: new Date(l.time), mode: l.mode };
        if (!l.dir) entry.contents = FS.readFile(p);
        store.put(entry, p);
      });
      todo.del.forEach(function (p) {
        store.delete(p);
      });
    } catch (e) {
      if (tx) {
        try {
          tx.abort();
        } catch (ignored) {}
      }
      if (e && e.name === 'InvalidStateError') {
        askisiDb = null; // the connection closed under us: open it again next time
        askisiRemote = {};
      }
      return done(e);
    }
    tx.oncomplete = function () {
      done(null);
    };
    tx.onabort = function () {
      done(tx.error || new Error('the write was cancelled'));
    };
  });
}
Module.askisiCopyOut = askisiCopyOut;

// True when every change seen so far is in IndexedDB.
Module.askisiStored = function () {
  var st = askisiStorage;
  if (st.state !== 'stored' || askisiQueued || askisiRunning || askisiAgain) return false;
  var todo = askisiPending();
  return !todo.put.length && !todo.del.length;
};

function askisiChanged(path) {
  var st = askisiStorage;
  if (askisiLoading || !askisiUnder(path)) return;
  st.writes++;
  askisiDirty[path] = true;
  if (askisiQueued) return;
  askisiQueued = true;
  // A microtask runs once the wasm call that wrote (the frame) has returned, before anything else.
  Promise.resolve().then(askisiCopyOut);
}

function askisiWatchWrites() {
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
    if (askisiUnder(from) && askisiUnder(to)) askisiDirty[from] = true;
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
  if (typeof document !== 'undefined') {
    // A tab put away may be killed without warning: what is still waiting goes now.
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') askisiCopyOut();
    });
    window.addEventListener('pagehide', askisiCopyOut);
    window.addEventListener('online', askisiCopyOut);
    // Leaving with results the browser has not taken yet: the browser asks first.
    window.addEventListener('beforeunload', function (event) {
      if (askisiStorage.state === 'unsaved') {
        event.preventDefault();
        event.returnValue = '';
      }
    });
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
