// The page's side of the game: the loading bar, the messages a learner sees (no WebAssembly, no
// storage, a failed download with a retry), sound on the first tap, a phone's keyboard for the
// game's text fields, and the service worker that keeps the game for offline starts.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('fill');
  var bar = document.getElementById('bar');
  var status = document.getElementById('status');
  var retry = document.getElementById('retry');
  var notice = document.getElementById('notice');
  var typing = document.getElementById('typing');

  // What the page went through, for people debugging and for the browser tests.
  var page = (window.askisiPage = {
    startedAt: performance.now(),
    firstFrameAt: null,
    failed: null,
    notices: [],
    storage: null,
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
    // The content package reports "Downloading data... (loaded/total)".
    setStatus: function (text) {
      var m = /\((\d+)\/(\d+)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) {
        progress((0.1 + 0.85 * Number(m[1])) / Number(m[2]));
        status.textContent = 'Φόρτωση… ' + Math.round(Number(m[1]) / 1024) + ' / ' + Math.round(Number(m[2]) / 1024) + ' KB';
      }
    },
    askisiMessage: function (what, text) {
      if (what === 'first-frame') {
        page.firstFrameAt = performance.now();
        progress(1);
        loading.hidden = true;
        canvas.focus();
        keepOffline();
      } else if (what === 'storage') {
        page.storage = text;
        showNotice(NO_PROGRESS + text + '.');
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
    if (from && from.indexOf(location.origin) !== 0) return;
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

  // After one visit the game starts without a network; the worker is not needed to play. It is
  // registered once the game shows its first frame: installing, it fetches every file of the game
  // anew, which must not share the network with the game's own first download.
  function keepOffline() {
    // A package lives in a school platform's folder, which the platform replaces or removes at will:
    // a worker there would outlive it, so packages go without one.
    if (pkg) return;
    if ('serviceWorker' in navigator && location.protocol !== 'file:' && !query.has('no-offline')) {
      navigator.serviceWorker.register('sw.js').catch(function (err) {
        console.warn('askisi: no offline copy (' + err + ')');
      });
    }
  }

  // The game's two big files are asked for at once, beside its script, instead of once the script
  // has come and run: the script's own requests for them then find them on the way or here.
  ['askisi.wasm', 'askisi.data'].forEach(function (file) {
    var link = document.createElement('link');
    link.rel = 'preload';
    link.as = 'fetch';
    link.crossOrigin = 'anonymous';
    link.href = file;
    document.head.appendChild(link);
  });

  function load(src, then) {
    var script = document.createElement('script');
    script.src = src;
    script.onload = then || null;
    script.onerror = function () {
      fail('Το παιχνίδι δεν κατέβηκε (' + src + ').\nΈλεγξε τη σύνδεση και δοκίμασε ξανά.', true);
    };
    document.body.appendChild(script);
  }
  progress(0.05);
  if (extra) {
    load(extra + '.js', function () {
      load('askisi.js');
    });
  } else {
    load('askisi.js');
  }
})();
