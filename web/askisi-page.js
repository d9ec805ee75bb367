// The page's side of the game: the download of the game's files, each checked against the digest
// the build wrote for it (askisi-files.json), the loading bar, the messages a learner sees (no
// WebAssembly, no storage or no space left, the game open in another tab, a failed download with a
// retry), sound on the first tap, a phone's keyboard for the game's text fields, and the service
// worker that keeps the game for offline starts.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var bar = document.getElementById('bar');
  var status = document.getElementById('status');
  var retry = document.getElementById('retry');
  var here = document.getElementById('here');
  var notice = document.getElementById('notice');
  var typing = document.getElementById('typing');

  // What the page went through, for people debugging and for the browser tests.
  var page = (window.askisiPage = {
    startedAt: performance.now(),
    firstFrameAt: null,
    failed: null,
    notices: [],
    storage: null,
    store: 'starting', // the data's state (web/askisi-pre.js): stored, unsaved, waiting, released…
    persisted: null, // whether the browser agreed to keep the data under storage pressure
    version: null, // the build the page runs (askisi-files.json)
  });

  function showNotice(text) {
    page.notices.push(text);
    notice.textContent = text;
    var close = document.createElement('button');
    close.type = 'button';
    close.textContent = '×';
    close.setAttribute('aria-label', 'Κλείσιμο');
    close.addEventListener('click', function () {
      notice.hidden = true;
    });
    notice.appendChild(close);
    notice.hidden = false;
  }

  function hideNotice(text) {
    if (notice.firstChild && notice.firstChild.nodeValue === text) notice.hidden = true;
  }

  function progress(fraction) {
    var percent = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    fill.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
  }

  function fail(text, canRetry) {
    if (page.failed) return;
    page.failed = text;
    loading.hidden = false;
    loading.classList.add('failed');
    status.textContent = text;
    retry.hidden = !canRetry;
  }
  retry.addEventListener('click', function () {
    location.reload();
  });
  here.addEventListener('click', function () {
    here.disabled = true;
    if (window.Module && Module.askisiTakeOver) Module.askisiTakeOver();
  });

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail(
      'Αυτός ο φυλλομετρητής δεν μπορεί να τρέξει το παιχνίδι: δεν έχει WebAssembly.\n' +
        'Άνοιξέ το σε έναν νεότερο Chrome, Firefox, Safari ή Edge.',
      false
    );
    return;
  }

  var query = new URLSearchParams(location.search);
  // A package made for a school's platform (askisi package) says which scene it opens.
  var pkg = window.askisiPackage || null;
  var start = query.get('start');
  if (!start || !/^[A-Za-z0-9_]+$/.test(start)) start = (pkg && pkg.start) || 'CS_StartMenu';
  // ?package=NAME loads NAME.js (a content package made with emscripten's file packager) before the
  // game, and ?content=/FOLDER plays from it: for trying scenes that are not shipped (benchmarks).
  var extra = query.get('package');
  if (extra && !/^[a-z0-9-]+$/.test(extra)) extra = null;
  var content = query.get('content');
  if (!content || !/^\/[A-Za-z0-9_\-\/]+$/.test(content)) content = '/content';

  var NO_PROGRESS = 'Η πρόοδός σου δεν θα κρατηθεί: ';
  var Module = (window.Module = {
    canvas: canvas,
    arguments: ['play', '--content', content, '--start', start, '--data', '/data'],
    print: function (text) {
      console.log(text);
    },
    printErr: function (text) {
      console.warn(text);
    },
    askisiMessage: function (what, text) {
      if (what === 'first-frame') {
        // A page whose game another tab took over before it started stays stopped.
        if (page.store === 'released' && Module.askisiStop) Module.askisiStop();
        page.firstFrameAt = performance.now();
        progress(1);
        loading.hidden = true;
        canvas.focus();
        keepOffline();
      } else if (what === 'storage') {
        page.storage = text;
        showNotice(NO_PROGRESS + text + '.');
      } else if (what === 'store') {
        storeChanged(text);
      } else if (what === 'persisted') {
        page.persisted = text === '1';
      } else if (what === 'space') {
        spaceMeasured();
      } else if (what === 'warning') {
        showNotice(text);
      } else if (what === 'error') {
        fail('Το παιχνίδι δεν ξεκίνησε.\n' + text, true);
      } else if (what === 'typing') {
        keyboard(text === '1');
      }
    },
    onAbort: function (what) {
      fail('Το παιχνίδι σταμάτησε (' + what + ').', true);
    },
  });

  // A download that fails (no network, a server error) throws from the loader's own callbacks.
  window.addEventListener('error', function (event) {
    if (page.firstFrameAt !== null) return;
    // Only the game's own scripts count (a browser extension's error is none of the game's business).
    var from = String((event && event.filename) || '');
    if (from && from.indexOf(location.origin) !== 0 && from.indexOf('blob:' + location.origin) !== 0) return;
    var message = String((event && event.message) || '');
    if (event && event.error && event.error.stack) console.warn('askisi: ' + event.error.stack);
    fail('Το παιχνίδι δεν κατέβηκε ολόκληρο (' + (message || 'σφάλμα δικτύου') + ').\nΈλεγξε τη σύνδεση και δοκίμασε ξανά.', true);
  });
  window.addEventListener('unhandledrejection', function (event) {
    if (page.firstFrameAt !== null) return;
    fail('Το παιχνίδι δεν κατέβηκε ολόκληρο (' + String(event.reason) + ').\nΈλεγξε τη σύνδεση και δοκίμασε ξανά.', true);
  });

  // Browsers start sound only after a tap or a key; the game's audio context waits for that.
  function unlockSound() {
    var sdl = Module.SDL2;
    var context = sdl && sdl.audioContext;
    if (context && context.state !== 'running' && context.resume) context.resume();
  }
  ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (name) {
    document.addEventListener(name, unlockSound, { capture: true, passive: true });
  });

  // No scrolling, pinching or double-tap zoom over the game.
  ['gesturestart', 'gesturechange', 'dblclick', 'contextmenu'].forEach(function (name) {
    document.addEventListener(name, function (e) {
      e.preventDefault();
    });
  });
  document.addEventListener(
    'touchmove',
    function (e) {
      e.preventDefault();
    },
    { passive: false }
  );

  // A phone (coarse pointer, no physical keyboard) types into the stand-in text box; what it gets is
  // handed to the game, and its own key events are kept from the game so nothing arrives twice.
  var coarse = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
  var SENTINEL = ' ';
  function keyboard(on) {
    if (!coarse) return;
    if (on) {
      typing.value = SENTINEL;
      typing.focus({ preventScroll: true });
    } else {
      typing.blur();
      canvas.focus();
    }
  }
  typing.addEventListener('input', function (e) {
    var text = typing.value;
    if (e.inputType === 'deleteContentBackward' || text.length < SENTINEL.length) {
      Module.ccall('askisi_web_key', null, ['number'], [8]);
    } else if (text.indexOf(SENTINEL) === 0 && text.length > SENTINEL.length) {
      Module.ccall('askisi_web_type', null, ['string'], [text.slice(SENTINEL.length)]);
    }
    typing.value = SENTINEL;
  });
  ['keydown', 'keypress', 'keyup'].forEach(function (name) {
    typing.addEventListener(name, function (e) {
      e.stopPropagation();
      if (name === 'keydown' && e.key === 'Enter') {
        e.preventDefault();
        Module.ccall('askisi_web_key', null, ['number'], [13]);
      }
    });
  });

  // The learner's data (web/askisi-pre.js): one tab owns it; the others say so and offer to take
  // the game over. A write the browser refuses is said on screen until it goes through.
  var WAITING =
    'Το παιχνίδι είναι ήδη ανοιχτό σε άλλη καρτέλα ή σε άλλο παράθυρο.\n' +
    'Πάτησε «Παίξε εδώ» για να συνεχίσεις εδώ: η άλλη καρτέλα θα σταματήσει, αφού αποθηκεύσει την πρόοδό σου.';
  var CLAIMING = 'Η άλλη καρτέλα αποθηκεύει την πρόοδό σου και σταματά…';
  var RELEASED =
    'Το παιχνίδι συνεχίζεται σε άλλη καρτέλα· η πρόοδός σου αποθηκεύτηκε.\n' +
    'Πάτησε «Παίξε εδώ» για να συνεχίσεις σε αυτή την καρτέλα.';
  var NOT_KEPT = ' Ο φυλλομετρητής δεν έχει δεσμευτεί να κρατήσει τα δεδομένα της σελίδας αν του λείψει χώρος.';
  var UNSAVED =
    'Προσοχή: ο φυλλομετρητής δεν δέχεται άλλα δεδομένα από αυτή τη σελίδα (δεν έχει χώρο), και τα ' +
    'τελευταία αποτελέσματα δεν αποθηκεύτηκαν ακόμη. Μην κλείσεις τη σελίδα: το παιχνίδι τα κρατά και ' +
    'ξαναδοκιμάζει μόνο του μόλις βρεθεί χώρος.';
  var SAVED = 'Τα αποτελέσματα αποθηκεύτηκαν.';
  var warnedSpace = null;

  function standBy(text, button) {
    loading.hidden = false;
    loading.classList.remove('failed');
    status.textContent = text;
    here.hidden = !button;
    here.disabled = false;
  }

  function storeChanged(state) {
    var before = page.store;
    page.store = state;
    if (state === 'waiting') {
      standBy(WAITING, true);
    } else if (state === 'claiming') {
      standBy(CLAIMING, false);
    } else if (state === 'released') {
      if (Module.askisiStop) Module.askisiStop();
      standBy(RELEASED, true);
    } else if (state === 'starting' && (before === 'waiting' || before === 'claiming')) {
      here.hidden = true;
      status.textContent = 'Φόρτωση…';
    } else if (state === 'unsaved') {
      showNotice(UNSAVED + (page.persisted === false ? NOT_KEPT : ''));
    } else if (state === 'stored' && before === 'unsaved') {
      showNotice(SAVED);
    }
  }

  // Warned while the results still fit: when what is left of the browser's space for the page is
  // less than four times the learner's data, or half a megabyte.
  function spaceMeasured() {
    var e = Module.askisiStorage && Module.askisiStorage.estimate;
    if (!e || !e.quota) return;
    var free = Math.max(0, e.quota - e.usage);
    var low = free < Math.max(512 * 1024, 4 * (e.data || 0));
    if (!low) {
      if (warnedSpace) hideNotice(warnedSpace);
      warnedSpace = null;
      return;
    }
    if (warnedSpace || page.store === 'unsaved') return;
    warnedSpace =
      'Ο χώρος που δίνει ο φυλλομετρητής σε αυτή τη σελίδα κοντεύει να γεμίσει (απομένουν ' +
      Math.round(free / 1024) + ' KB). Η πρόοδός σου κρατιέται ακόμη· για να μη χαθεί τίποτα, ' +
      'ελευθέρωσε χώρο στη συσκευή ή κατέβασε τα αποτελέσματα («Λήψη CSV»).' +
      (page.persisted === false ? NOT_KEPT : '');
    showNotice(warnedSpace);
  }

  // After one visit the game starts without a network; the worker is not needed to play. It is
  // registered once the game shows its first frame: installing, it fetches every file of the game
  // anew, which must not share the network with the game's own first download.
  var offline = 'serviceWorker' in navigator && location.protocol !== 'file:' && !query.has('no-offline');
  function keepOffline() {
    // A package lives in a school platform's folder, which the platform replaces or removes at will:
    // a worker there would outlive it, so packages go without one.
    if (pkg) return;
    if (offline) {
      navigator.serviceWorker.register('sw.js').catch(function (err) {
        console.warn('askisi: no offline copy (' + err + ')');
      });
    }
  }

  // A newer build the worker has installed whole waits until no page runs the older one. When this
  // page is the only one, and before it has loaded any of the game, the newer build takes over and
  // the page starts again from it, so a reload is enough to get a new build and nothing is mixed.
  function newestBuild() {
    if (!offline || !navigator.serviceWorker.controller) return Promise.resolve();
    return navigator.serviceWorker.getRegistration().then(function (reg) {
      var waiting = reg && reg.waiting;
      if (!waiting) return;
      return new Promise(function (resolve) {
        var settled = false;
        function stay() {
          if (settled) return;
          settled = true;
          navigator.serviceWorker.removeEventListener('controllerchange', restart);
          resolve();
        }
        function restart() {
          if (settled) return;
          settled = true;
          location.reload();
        }
        // Listened for before the question is asked: the worker takes over right after it answers,
        // and the change may reach the page before the answer does.
        navigator.serviceWorker.addEventListener('controllerchange', restart);
        // A worker that does not answer (stopped, or of a build that does not know the question)
        // leaves the page on the build it has; so does one that said it takes over and did not.
        var timer = setTimeout(stay, 3000);
        var channel = new MessageChannel();
        channel.port1.onmessage = function (event) {
          if (!event.data || !event.data.activating) return stay();
          clearTimeout(timer);
          timer = setTimeout(stay, 10000);
        };
        waiting.postMessage({ type: 'activate-if-alone' }, [channel.port2]);
      });
    });
  }

  // The game's files, each read whole and checked against the list of the build the page belongs
  // to: a download cut short (a connection closed with no length said) or a file of another build
  // (a server half-way through an update) is refused, never run.
  var total = 0;
  var received = {};
  function counted(name, bytes) {
    received[name] = bytes;
    if (page.failed) return;
    var sum = 0;
    for (var k in received) sum += received[k];
    if (total > 0) {
      progress(0.05 + (0.9 * Math.min(sum, total)) / total);
      status.textContent = 'Φόρτωση… ' + Math.round(sum / 1024) + ' / ' + Math.round(total / 1024) + ' KB';
    }
  }

  function download(name) {
    return fetch(name, { cache: 'no-cache' }).then(function (response) {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      var copy = name === 'askisi.wasm' ? response.clone() : null;
      var read;
      if (response.body && response.body.getReader) {
        var reader = response.body.getReader();
        var parts = [];
        var length = 0;
        read = (function pump() {
          return reader.read().then(function (r) {
            if (r.done) {
              var all = new Uint8Array(length);
              var at = 0;
              parts.forEach(function (p) {
                all.set(p, at);
                at += p.length;
              });
              return all.buffer;
            }
            parts.push(r.value);
            length += r.value.length;
            counted(name, length);
            return pump();
          });
        })();
      } else {
        read = response.arrayBuffer();
      }
      return read.then(function (bytes) {
        return { name: name, bytes: bytes, response: copy };
      });
    });
  }

  function hex(buffer) {
    return Array.prototype.map
      .call(new Uint8Array(buffer), function (b) {
        return (b < 16 ? '0' : '') + b.toString(16);
      })
      .join('');
  }

  // Without a secure origin (a phone on http://192.168…) the browser has no digests: the sizes are
  // checked then, which still finds a cut download.
  function check(list, file) {
    var want = list.files[file.name];
    if (!want) return Promise.reject(new Error(file.name + ': not in the list of the build'));
    var got = file.bytes.byteLength;
    var wrong = new Error(file.name + ': not the file of build ' + list.version + ' (' + got + ' bytes of ' + want.size + ')');
    if (!(window.crypto && crypto.subtle)) return got === want.size ? Promise.resolve(file) : Promise.reject(wrong);
    return crypto.subtle.digest('SHA-256', file.bytes).then(function (d) {
      if (hex(d) !== want.sha256) throw wrong;
      return file;
    });
  }

  function broken(err) {
    fail('Το παιχνίδι δεν κατέβηκε ολόκληρο (' + (err && err.message ? err.message : err) +
      ').\nΈλεγξε τη σύνδεση και δοκίμασε ξανά.', true);
  }

  function loadGame() {
    var list = fetch('askisi-files.json', { cache: 'no-cache' }).then(function (r) {
      if (!r.ok) throw new Error('askisi-files.json: HTTP ' + r.status);
      return r.json();
    });
    list.then(function (l) {
      page.version = l.version;
      total = ['askisi.js', 'askisi.wasm', 'askisi.data'].reduce(function (sum, n) {
        return sum + (l.files[n] ? l.files[n].size : 0);
      }, 0);
    }, function () {});
    function checked(name) {
      return Promise.all([list, download(name)]).then(function (both) {
        return check(both[0], both[1]);
      });
    }
    var wasm = checked('askisi.wasm').then(function (file) {
      // Compiled as it streams in where the browser can; from the checked bytes otherwise.
      var compiled = WebAssembly.compileStreaming
        ? WebAssembly.compileStreaming(file.response).catch(function () {
            return WebAssembly.compile(file.bytes);
          })
        : WebAssembly.compile(file.bytes);
      return compiled;
    });
    var game = Promise.all([checked('askisi.js'), checked('askisi.data')]);
    wasm.catch(broken);
    game.then(function (files) {
      var data = files[1].bytes;
      Module.getPreloadedPackage = function (name) {
        if (!/(^|\/)askisi\.data$/.test(name) || !data) return null;
        var given = data;
        data = null;
        return given;
      };
      Module.instantiateWasm = function (imports, receive) {
        wasm
          .then(function (module) {
            return WebAssembly.instantiate(module, imports).then(function (instance) {
              receive(instance, module);
            });
          })
          .catch(broken);
        return {};
      };
      var url = URL.createObjectURL(new Blob([files[0].bytes], { type: 'text/javascript' }));
      var run = function () {
        load(url, null, 'askisi.js');
      };
      if (extra) load(extra + '.js', run);
      else run();
    }, broken);
  }

  function load(src, then, name) {
    var script = document.createElement('script');
    script.src = src;
    script.onload = then || null;
    script.onerror = function () {
      fail('Το παιχνίδι δεν κατέβηκε (' + (name || src) + ').\nΈλεγξε τη σύνδεση και δοκίμασε ξανά.', true);
    };
    document.body.appendChild(script);
  }
  progress(0.05);
  newestBuild().then(loadGame, loadGame);
})();
