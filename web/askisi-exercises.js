// The game page's side of exercises made by teachers: a link whose fragment carries an exercise
// (index.html#a1.…), an exercise file (.askisi) dropped on the page or named by ?open=FILE.askisi,
// each checked by the game and kept among the learner's own exercises («Δικές μου ασκήσεις»),
// which the page stores with the rest of the learner's data, so they play offline too.
(function () {
  'use strict';

  var MAX_FILE_BYTES = 4 << 20;
  var MAX_PICTURE_BYTES = 512 << 10;
  var MAX_SOUND_BYTES = 1 << 20;
  var OWN_NAME = /^own\/[0-9a-f]{16}\.(png|wav)$/;

  var exercises = (window.askisiExercises = {
    opened: null, // {scene, title} of the exercise last opened from a link or a file
    problem: '', // why the last one was refused
  });

  function module() {
    var page = window.askisiPage;
    return page && page.firstFrameAt !== null && window.Module && window.Module._askisi_add_exercise
      ? window.Module
      : null;
  }

  function call(name, text) {
    var m = window.Module;
    if (typeof m['_' + name] !== 'function')
      return { ok: false, error: 'Αυτή η έκδοση του παιχνιδιού δεν ανοίγει συνδέσμους ασκήσεων.' };
    return JSON.parse(m.ccall(name, 'string', ['string'], [text]));
  }

  var hideTimer = null;
  function tell(text) {
    var notice = document.getElementById('notice');
    if (!notice) return;
    notice.textContent = text;
    notice.hidden = !text;
    // Read, then out of the child's way.
    if (hideTimer) clearTimeout(hideTimer);
    hideTimer = setTimeout(function () {
      if (notice.textContent === text) notice.hidden = true;
    }, 8000);
  }

  function refuse(text) {
    exercises.problem = text;
    tell(text);
  }

  // The teacher's own pictures live with the learner's data; the game finds them in its content
  // folder, where each start puts a copy.
  function ownPicturesIntoContent(m) {
    var names = [];
    try {
      names = m.FS.readdir('/data/exercises/own');
    } catch (e) {
      return;
    }
    m.FS.mkdirTree('/content/own');
    names.forEach(function (n) {
      if (!OWN_NAME.test('own/' + n)) return;
      try {
        m.FS.writeFile('/content/own/' + n, m.FS.readFile('/data/exercises/own/' + n));
      } catch (e) {}
    });
  }

  function keep(data) {
    var r = call('askisi_add_exercise', JSON.stringify(data));
    if (!r.ok) {
      refuse('Η άσκηση δεν άνοιξε: ' + r.error);
      return;
    }
    var opened = call('askisi_open_scene', r.scene);
    exercises.opened = { scene: r.scene, title: r.title };
    exercises.problem = '';
    tell(
      'Η άσκηση «' + r.title + '» ' + (r.existed ? 'ήταν ήδη' : 'μπήκε') + ' στις «Δικές μου ασκήσεις».' +
        (opened.ok ? '' : ' ' + opened.error)
    );
  }

  function openLink(fragment) {
    var r = call('askisi_open_link', fragment);
    // Opened once: a reload does not open it again (keeping it twice would change nothing).
    try {
      history.replaceState(null, '', location.pathname + location.search);
    } catch (e) {}
    if (!r.ok) {
      refuse('Ο σύνδεσμος δεν ανοίγει: ' + r.error);
      return;
    }
    keep(r.data);
  }

  function isWav(bytes) {
    var text = String.fromCharCode.apply(null, bytes.subarray(0, 12));
    return text.slice(0, 4) === 'RIFF' && text.slice(8, 12) === 'WAVE';
  }

  function isPng(bytes) {
    var sig = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
    for (var i = 0; i < sig.length; i++) if (bytes[i] !== sig[i]) return false;
    return true;
  }

  // An exercise file: the data alone, or {askisi: 1, data, files: {"own/….png": base64}}.
  function openFile(text, name) {
    var m = window.Module;
    var j;
    try {
      j = JSON.parse(text);
    } catch (e) {
      refuse('Το αρχείο «' + name + '» δεν είναι αρχείο άσκησης.');
      return;
    }
    if (!j || typeof j !== 'object') {
      refuse('Το αρχείο «' + name + '» δεν είναι αρχείο άσκησης.');
      return;
    }
    if (j.askisi === undefined) {
      keep(j);
      return;
    }
    if (j.askisi !== 1) {
      refuse('Το αρχείο «' + name + '» φτιάχτηκε με νεότερη έκδοση· άνοιξέ το με νεότερη έκδοση του παιχνιδιού.');
      return;
    }
    var files = j.files || {};
    var names = Object.keys(files);
    var pictures = [];
    for (var k = 0; k < names.length; k++) {
      var n = names[k];
      if (!OWN_NAME.test(n) || typeof files[n] !== 'string') {
        refuse('Το αρχείο «' + name + '» έχει εικόνα με άκυρο όνομα.');
        return;
      }
      var bytes;
      try {
        var s = atob(files[n]);
        bytes = new Uint8Array(s.length);
        for (var i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
      } catch (e) {
        refuse('Το αρχείο «' + name + '» είναι χαλασμένο (μια εικόνα του δεν διαβάζεται).');
        return;
      }
      var wav = /\.wav$/.test(n);
      if (bytes.length > (wav ? MAX_SOUND_BYTES : MAX_PICTURE_BYTES) || !(wav ? isWav(bytes) : isPng(bytes))) {
        refuse('Το αρχείο «' + name + '» έχει ' + (wav ? 'ηχογράφηση που δεν είναι WAV' : 'εικόνα που δεν είναι PNG') +
          ' ή είναι πολύ μεγάλη.');
        return;
      }
      pictures.push({ name: n, bytes: bytes });
    }
    try {
      m.FS.mkdirTree('/data/exercises/own');
      m.FS.mkdirTree('/content/own');
      pictures.forEach(function (p) {
        m.FS.writeFile('/data/exercises/' + p.name, p.bytes);
        m.FS.writeFile('/content/' + p.name, p.bytes);
      });
    } catch (e) {
      refuse('Οι εικόνες της άσκησης δεν χωρούν στον χώρο του φυλλομετρητή.');
      return;
    }
    keep(j.data);
  }

  function readFile(file) {
    if (!file) return;
    if (file.size > MAX_FILE_BYTES) {
      refuse('Το αρχείο «' + file.name + '» είναι πολύ μεγάλο για αρχείο άσκησης (το πολύ 4 MB).');
      return;
    }
    file.text().then(function (t) {
      openFile(t, file.name);
    });
  }
  exercises.openFile = openFile;

  document.addEventListener('dragover', function (e) {
    e.preventDefault();
  });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    if (!module()) return;
    var f = e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files[0];
    readFile(f);
  });

  function started() {
    var m = module();
    if (!m) {
      setTimeout(started, 100);
      return;
    }
    ownPicturesIntoContent(m);
    var query = new URLSearchParams(location.search);
    var open = query.get('open');
    if (location.hash.indexOf('#a') === 0) {
      openLink(location.hash);
    } else if (open && /^[A-Za-z0-9_\-.]+\.askisi$/.test(open)) {
      fetch(open)
        .then(function (r) {
          if (!r.ok) throw new Error(String(r.status));
          return r.blob();
        })
        .then(function (b) {
          readFile(new File([b], open));
        })
        .catch(function (e) {
          refuse('Το αρχείο «' + open + '» δεν κατέβηκε (' + e.message + ').');
        });
    }
  }
  started();
  window.addEventListener('hashchange', function () {
    if (module() && location.hash.indexOf('#a') === 0) openLink(location.hash);
  });
})();
