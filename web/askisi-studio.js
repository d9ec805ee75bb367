// The studio page: a form for a new exercise beside the game itself (an iframe of the game page),
// which plays the exercise as it is edited from the scene the game's own exercise maker makes.
// Saving keeps it among the learner's own exercises («Δικές μου ασκήσεις») in the data the game
// page stores; sharing gives a link whose fragment carries the exercise's data, and its QR code.
//
// Every text that came from a user, a file or a link is put on the page as text (textContent,
// input values), never as markup.
(function () {
  'use strict';

  var studio = (window.askisiStudio = {
    ready: false, // the preview's game runs and the form is built
    previews: 0, // exercises played in the preview
    pending: false, // a change of the form waits to be played in the preview
    problem: '', // what the form says is wrong, as last said
    saved: null, // the scene of the exercise last saved
    link: '', // the link last shared
    editing: null, // true: this tab edits; false: another tab does
    listening: 0, // seconds recorded so far while recording
    recorded: null, // the recording last kept (own/….wav)
  });

  var MAX_PICTURE_BYTES = 8 << 20; // a file to pick from
  var MAX_PICTURE_PIXELS = 40e6; // decoded
  var CARD_SIDE = 256; // what a card draws at most, in pixels

  var $ = function (id) {
    return document.getElementById(id);
  };
  var frame = $('preview');
  var kinds = [];
  var kind = null;
  var limits = { maxRows: 60, maxText: 80 };
  var pictures = [];
  var pickingCell = null;

  function game() {
    var w = frame.contentWindow;
    return w && w.Module && w.askisiPage && w.askisiPage.firstFrameAt !== null ? w.Module : null;
  }

  function call(name, text) {
    var m = game();
    if (!m) return { ok: false, error: 'Το παιχνίδι της προεπισκόπησης δεν έχει ξεκινήσει ακόμη.' };
    if (typeof m['_' + name] !== 'function')
      return { ok: false, error: 'Αυτή η έκδοση του παιχνιδιού δεν ξέρει να το κάνει (' + name + ').' };
    return JSON.parse(m.ccall(name, 'string', ['string'], [text]));
  }

  function say(id, text) {
    $(id).textContent = text || '';
  }

  // --- one editor at a time --------------------------------------------------------------------

  function takeEditing() {
    var locks = navigator.locks;
    if (!locks) {
      studio.editing = true;
      return;
    }
    locks
      .request('askisi-studio', { ifAvailable: true }, function (lock) {
        if (!lock) {
          studio.editing = false;
          var note = $('lock-note');
          note.textContent =
            'Ο επεξεργαστής ασκήσεων είναι ήδη ανοιχτός σε άλλη καρτέλα. Συνέχισε εκεί: ' +
            'από αυτή την καρτέλα δεν φυλάγεται τίποτα, για να μη χαθεί ό,τι έγραψες στην άλλη.';
          note.hidden = false;
          $('save').disabled = true;
          return null;
        }
        studio.editing = true;
        return new Promise(function () {}); // held while the page is open
      })
      .catch(function () {
        studio.editing = true;
      });
  }

  // --- the form --------------------------------------------------------------------------------

  function buildKinds() {
    var box = $('kinds');
    kinds.forEach(function (k, i) {
      var id = 'kind-' + k.kind;
      var p = document.createElement('p');
      p.className = 'choice';
      var input = document.createElement('input');
      input.type = 'radio';
      input.name = 'kind';
      input.id = id;
      input.value = k.kind;
      input.checked = i === 1; // two texts: the kind a class starts with
      input.addEventListener('change', function () {
        chooseKind(k.kind, true);
      });
      var label = document.createElement('label');
      label.htmlFor = id;
      label.textContent = k.name;
      p.appendChild(input);
      p.appendChild(label);
      box.appendChild(p);
    });
  }

  function columnsOf(k) {
    var cols = k.columns.slice();
    if (k.more) cols.push({ name: 'κι άλλη λάθος απάντηση', required: false, picture: false, sound: false });
    return cols;
  }

  function chooseKind(name, keepRows) {
    var old = keepRows ? readRows() : [];
    kind = kinds.filter(function (k) {
      return k.kind === name;
    })[0];
    $('kind-' + name).checked = true;
    var head = $('rows-head');
    head.textContent = '';
    var cols = columnsOf(kind);
    var th = document.createElement('th');
    th.textContent = 'α/α';
    th.scope = 'col';
    head.appendChild(th);
    cols.forEach(function (c) {
      var h = document.createElement('th');
      h.scope = 'col';
      h.textContent = c.name + (c.required ? '' : ' (προαιρετικό)');
      head.appendChild(h);
    });
    var remove = document.createElement('th');
    remove.scope = 'col';
    remove.textContent = 'Σβήσιμο';
    head.appendChild(remove);
    $('rows-body').textContent = '';
    if (!old.length) old = [[], [], []];
    old.forEach(function (r) {
      addRow(r);
    });
    $('clock-box').disabled = !kind.clock;
    $('instruction').placeholder = kind.instruction;
    changed();
  }

  function addRow(cells) {
    var body = $('rows-body');
    if (body.rows.length >= limits.maxRows) {
      say('problem', 'Μια άσκηση έχει το πολύ ' + limits.maxRows + ' γραμμές.');
      return null;
    }
    var tr = document.createElement('tr');
    var n = document.createElement('th');
    n.scope = 'row';
    n.textContent = String(body.rows.length + 1);
    tr.appendChild(n);
    columnsOf(kind).forEach(function (c, i) {
      var td = document.createElement('td');
      var input = document.createElement('input');
      input.type = 'text';
      input.maxLength = c.picture ? 200 : limits.maxText;
      input.value = (cells && cells[i]) || '';
      input.setAttribute('aria-label', c.name + ', γραμμή ' + (body.rows.length + 1));
      input.dataset.column = String(i);
      input.addEventListener('input', changed);
      td.appendChild(input);
      if (c.sound) {
        var rec = document.createElement('button');
        rec.type = 'button';
        rec.className = 'record';
        rec.textContent = 'Ηχογράφησε';
        rec.setAttribute('aria-label', 'Ηχογράφησε τη φωνή σου, γραμμή ' + (body.rows.length + 1));
        rec.addEventListener('click', function () {
          record(input, rec);
        });
        td.appendChild(rec);
      }
      if (c.picture) {
        input.className = 'picture-path';
        var img = document.createElement('img');
        img.className = 'thumb';
        img.alt = '';
        td.insertBefore(img, input);
        var pick = document.createElement('button');
        pick.type = 'button';
        pick.textContent = 'Διάλεξε εικόνα';
        pick.addEventListener('click', function () {
          openPicker(input);
        });
        td.appendChild(pick);
        showThumb(input);
      }
      tr.appendChild(td);
    });
    var td = document.createElement('td');
    var del = document.createElement('button');
    del.type = 'button';
    del.textContent = 'Σβήσε';
    del.setAttribute('aria-label', 'Σβήσε τη γραμμή ' + (body.rows.length + 1));
    del.addEventListener('click', function () {
      tr.remove();
      renumber();
      changed();
    });
    td.appendChild(del);
    tr.appendChild(td);
    body.appendChild(tr);
    return tr;
  }

  function renumber() {
    Array.prototype.forEach.call($('rows-body').rows, function (tr, i) {
      tr.cells[0].textContent = String(i + 1);
    });
  }

  function showThumb(input) {
    var img = input.parentNode.querySelector('img.thumb');
    if (!img) return;
    var v = input.value.trim();
    var own = v.indexOf('own/') === 0 ? ownUrl(v) : null;
    img.hidden = !v;
    if (!v) return;
    img.src = own || 'content/' + v.split('/').map(encodeURIComponent).join('/');
  }

  function readRows() {
    var out = [];
    Array.prototype.forEach.call($('rows-body').rows, function (tr) {
      var cells = Array.prototype.map.call(tr.querySelectorAll('input[data-column]'), function (i) {
        return i.value.trim();
      });
      while (cells.length && !cells[cells.length - 1]) cells.pop();
      if (cells.length) out.push(cells);
    });
    return out;
  }

  function numberOf(id) {
    var v = $(id).value.trim();
    return v === '' ? null : Number(v);
  }

  // The exercise's data as a link carries it.
  function data() {
    var d = { v: 1, kind: kind.kind, title: $('title').value.trim(), rows: readRows() };
    var instruction = $('instruction').value.trim();
    if (instruction) d.instruction = instruction;
    if (kind.clock) {
      var clock = numberOf('clock');
      if (clock !== null) d.clock = clock;
      var first = numberOf('level-first'),
        step = numberOf('level-step'),
        most = numberOf('level-most');
      if (first !== null || step !== null || most !== null)
        d.levels = { first: first === null ? 1 : first, step: step === null ? 1 : step, most: most === null ? 12 : most };
    }
    return d;
  }

  // Rows pasted from a spreadsheet (tab-separated) or read from a CSV file.
  function splitRows(text) {
    text = text.replace(/^\uFEFF/, '');
    var first = text.split(/\r?\n/)[0] || '';
    var sep = first.indexOf('\t') >= 0 ? '\t' : first.indexOf(';') >= 0 && first.indexOf(',') < 0 ? ';' : ',';
    var rows = [],
      row = [],
      cell = '',
      quoted = false;
    for (var i = 0; i < text.length; i++) {
      var c = text[i];
      if (quoted) {
        if (c === '"' && text[i + 1] === '"') {
          cell += '"';
          i++;
        } else if (c === '"') quoted = false;
        else cell += c;
      } else if (c === '"' && cell.trim() === '') {
        quoted = true;
        cell = '';
      } else if (c === sep) {
        row.push(cell.trim());
        cell = '';
      } else if (c === '\n' || c === '\r') {
        if (c === '\r' && text[i + 1] === '\n') i++;
        row.push(cell.trim());
        rows.push(row);
        row = [];
        cell = '';
      } else cell += c;
    }
    row.push(cell.trim());
    rows.push(row);
    return rows.filter(function (r) {
      return r.some(function (c) {
        return c;
      });
    });
  }

  function takeRows(rows, fromFile) {
    // A file's header row names its columns: a first row without a picture where one is needed, or
    // one that repeats the column names, is left out.
    if (fromFile && rows.length > 1) rows = rows.slice(1);
    var current = readRows();
    $('rows-body').textContent = '';
    current.concat(rows).forEach(function (r) {
      addRow(r);
    });
    renumber();
    changed();
  }

  // --- the picture library ----------------------------------------------------------------------

  function loadPictures() {
    return fetch('askisi-pictures.json')
      .then(function (r) {
        return r.ok ? r.json() : { pictures: [] };
      })
      .then(function (j) {
        pictures = j.pictures || [];
      })
      .catch(function () {
        pictures = [];
      });
  }

  function fold(s) {
    return s
      .normalize('NFD')
      .replace(/[\u0300-\u036f]/g, '')
      .toLocaleLowerCase('el')
      .replace(/ς/g, 'σ');
  }

  function openPicker(input) {
    pickingCell = input;
    say('picture-problem', '');
    $('picture-search').value = '';
    listPictures('');
    $('pictures').showModal();
    $('picture-search').focus();
  }

  function listPictures(query) {
    var list = $('picture-list');
    list.textContent = '';
    var q = fold(query.trim());
    var found = pictures.filter(function (p) {
      return !q || fold(p.word).indexOf(q) >= 0;
    });
    found.slice(0, 60).forEach(function (p) {
      var li = document.createElement('li');
      var b = document.createElement('button');
      b.type = 'button';
      b.className = 'pick';
      b.dataset.path = p.path;
      var img = document.createElement('img');
      img.alt = '';
      img.loading = 'lazy';
      img.src = 'content/' + p.path.split('/').map(encodeURIComponent).join('/');
      var span = document.createElement('span');
      span.textContent = p.word;
      b.appendChild(img);
      b.appendChild(span);
      b.addEventListener('click', function () {
        choosePicture(p.path, p.word);
      });
      li.appendChild(b);
      list.appendChild(li);
    });
    if (!found.length) {
      var li = document.createElement('li');
      li.textContent = 'Καμία εικόνα δεν ταιριάζει με «' + query + '».';
      list.appendChild(li);
    }
  }

  function choosePicture(path, word) {
    var input = pickingCell;
    $('pictures').close();
    if (!input) return;
    input.value = path;
    showThumb(input);
    // The word beside a picture, when it is still empty, is the picture's own.
    var next = input.closest('td').nextElementSibling;
    var wordInput = next && next.querySelector('input[data-column]');
    if (word && wordInput && !wordInput.value && !wordInput.classList.contains('picture-path')) wordInput.value = word;
    input.focus();
    changed();
  }

  // --- the teacher's own pictures ----------------------------------------------------------------

  var ownPictures = {}; // own/NAME.png -> object URL

  function ownUrl(name) {
    return ownPictures[name] || null;
  }

  function bytesOf(file) {
    return new Promise(function (resolve, reject) {
      var r = new FileReader();
      r.onload = function () {
        resolve(new Uint8Array(r.result));
      };
      r.onerror = function () {
        reject(r.error);
      };
      r.readAsArrayBuffer(file);
    });
  }

  // Whether the picture moves: an animated PNG has an acTL chunk before its image data, an
  // animated WebP an ANIM chunk.
  function animated(b) {
    var ascii = function (at, s) {
      for (var k = 0; k < s.length; k++) if (b[at + k] !== s.charCodeAt(k)) return false;
      return true;
    };
    if (ascii(1, 'PNG')) {
      for (var i = 8; i + 8 <= b.length; ) {
        var len = ((b[i] << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]) >>> 0;
        if (ascii(i + 4, 'acTL')) return true;
        if (ascii(i + 4, 'IDAT')) return false;
        i += 12 + len;
      }
      return false;
    }
    if (ascii(0, 'RIFF') && ascii(8, 'WEBP')) {
      for (var j = 12; j + 8 <= b.length; ) {
        var size = (b[j + 4] | (b[j + 5] << 8) | (b[j + 6] << 16) | (b[j + 7] << 24)) >>> 0;
        if (ascii(j, 'ANIM')) return true;
        j += 8 + size + (size & 1);
      }
    }
    return ascii(0, 'GIF8');
  }

  function hex(buffer) {
    return Array.prototype.map
      .call(new Uint8Array(buffer), function (x) {
        return ('0' + x.toString(16)).slice(-2);
      })
      .join('');
  }

  function uploadPicture(file) {
    var problem = function (text) {
      say('picture-problem', text);
      return null;
    };
    if (!file) return Promise.resolve(null);
    if (!/^image\/(png|jpeg|webp)$/.test(file.type))
      return Promise.resolve(problem('Το αρχείο «' + file.name + '» δεν είναι εικόνα PNG, JPEG ή WebP.'));
    if (file.size > MAX_PICTURE_BYTES)
      return Promise.resolve(
        problem('Η εικόνα «' + file.name + '» είναι πολύ μεγάλη (' + Math.round(file.size / 1048576) + ' MB· το πολύ 8 MB).')
      );
    return bytesOf(file)
      .then(function (bytes) {
        if (animated(bytes)) return problem('Η εικόνα «' + file.name + '» κινείται· διάλεξε μια ακίνητη εικόνα.');
        return createImageBitmap(new Blob([bytes], { type: file.type })).then(
          function (bitmap) {
            if (bitmap.width * bitmap.height > MAX_PICTURE_PIXELS)
              return problem('Η εικόνα «' + file.name + '» έχει πάρα πολλά εικονοστοιχεία.');
            var k = Math.min(1, CARD_SIDE / Math.max(bitmap.width, bitmap.height));
            var canvas = document.createElement('canvas');
            canvas.width = Math.max(1, Math.round(bitmap.width * k));
            canvas.height = Math.max(1, Math.round(bitmap.height * k));
            canvas.getContext('2d').drawImage(bitmap, 0, 0, canvas.width, canvas.height);
            return new Promise(function (resolve) {
              canvas.toBlob(resolve, 'image/png');
            })
              .then(function (blob) {
                return blob.arrayBuffer();
              })
              .then(function (png) {
                return crypto.subtle.digest('SHA-256', png).then(function (d) {
                  var name = 'own/' + hex(d).slice(0, 16) + '.png';
                  var stored = keepOwnFile(name, new Uint8Array(png));
                  if (stored) return problem(stored);
                  ownPictures[name] = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
                  return name;
                });
              });
          },
          function () {
            return problem('Το αρχείο «' + file.name + '» δεν διαβάζεται ως εικόνα.');
          }
        );
      })
      .catch(function (e) {
        return problem('Η εικόνα δεν φυλάχτηκε (' + (e && e.message) + ').');
      });
  }

  // Writes a picture or a recording where the game finds it now (its content folder) and where it
  // keeps it (the learner's data, which the page stores in the browser). Why not, or ''.
  function keepOwnFile(name, bytes) {
    var m = game();
    if (!m) return 'Το παιχνίδι της προεπισκόπησης δεν έχει ξεκινήσει ακόμη.';
    try {
      m.FS.mkdirTree('/content/own');
      m.FS.mkdirTree('/data/exercises/own');
      m.FS.writeFile('/content/' + name, bytes);
      m.FS.writeFile('/data/exercises/' + name, bytes);
    } catch (e) {
      return 'Δεν χωρά στον χώρο του φυλλομετρητή (' + e + ').';
    }
    return '';
  }

  // --- the teacher's own voice ------------------------------------------------------------------
  // Recorded from the microphone as plain samples and kept as a WAV file, which the game plays
  // as it plays its own spoken words (a browser's recorder gives compressed formats it does not).

  var MAX_RECORD_SECONDS = 10;
  var RECORD_RATE = 22050;
  var recording = null;

  function wavOf(samples, rate) {
    var out = new DataView(new ArrayBuffer(44 + samples.length * 2));
    var put = function (at, text) {
      for (var i = 0; i < text.length; i++) out.setUint8(at + i, text.charCodeAt(i));
    };
    put(0, 'RIFF');
    out.setUint32(4, 36 + samples.length * 2, true);
    put(8, 'WAVE');
    put(12, 'fmt ');
    out.setUint32(16, 16, true);
    out.setUint16(20, 1, true);
    out.setUint16(22, 1, true);
    out.setUint32(24, rate, true);
    out.setUint32(28, rate * 2, true);
    out.setUint16(32, 2, true);
    out.setUint16(34, 16, true);
    put(36, 'data');
    out.setUint32(40, samples.length * 2, true);
    for (var i = 0; i < samples.length; i++) {
      var v = Math.max(-1, Math.min(1, samples[i]));
      out.setInt16(44 + i * 2, v < 0 ? v * 0x8000 : v * 0x7fff, true);
    }
    return new Uint8Array(out.buffer);
  }

  function stopRecording() {
    var r = recording;
    if (!r) return;
    recording = null;
    clearTimeout(r.limit);
    r.node.disconnect();
    r.source.disconnect();
    r.stream.getTracks().forEach(function (t) {
      t.stop();
    });
    r.context.close();
    r.button.textContent = 'Ηχογράφησε';
    // Down to the game's rate by averaging each step's samples.
    var step = r.context.sampleRate / RECORD_RATE;
    var total = r.chunks.reduce(function (n, c) {
      return n + c.length;
    }, 0);
    var all = new Float32Array(total);
    var at = 0;
    r.chunks.forEach(function (c) {
      all.set(c, at);
      at += c.length;
    });
    var samples = new Float32Array(Math.floor(total / step));
    for (var i = 0; i < samples.length; i++) {
      var from = Math.floor(i * step),
        to = Math.max(from + 1, Math.floor((i + 1) * step)),
        sum = 0;
      for (var k = from; k < to; k++) sum += all[k];
      samples[i] = sum / (to - from);
    }
    if (samples.length < RECORD_RATE / 10) {
      say('problem', 'Η ηχογράφηση ήταν πολύ σύντομη· πάτησε «Ηχογράφησε», μίλησε και μετά πάτησε «Σταμάτα».');
      return;
    }
    var wav = wavOf(samples, RECORD_RATE);
    crypto.subtle.digest('SHA-256', wav).then(function (d) {
      var name = 'own/' + hex(d).slice(0, 16) + '.wav';
      var stored = keepOwnFile(name, wav);
      if (stored) {
        say('problem', stored);
        return;
      }
      r.input.value = name;
      studio.recorded = name;
      say('status', 'Η ηχογράφηση φυλάχτηκε (' + (samples.length / RECORD_RATE).toFixed(1) + ' δευτερόλεπτα).');
      changed();
    });
  }

  function record(input, button) {
    if (recording) {
      stopRecording();
      return;
    }
    var media = navigator.mediaDevices;
    if (!media || !media.getUserMedia) {
      say('problem', 'Αυτός ο φυλλομετρητής δεν ηχογραφεί (δεν δίνει πρόσβαση σε μικρόφωνο).');
      return;
    }
    media.getUserMedia({ audio: true }).then(
      function (stream) {
        var Context = window.AudioContext || window.webkitAudioContext;
        var context = new Context();
        var source = context.createMediaStreamSource(stream);
        var node = context.createScriptProcessor(4096, 1, 1);
        var r = { stream: stream, context: context, source: source, node: node, chunks: [], input: input, button: button };
        studio.listening = 0;
        node.onaudioprocess = function (e) {
          r.chunks.push(new Float32Array(e.inputBuffer.getChannelData(0)));
          studio.listening += e.inputBuffer.duration;
        };
        source.connect(node);
        node.connect(context.destination);
        r.limit = setTimeout(stopRecording, MAX_RECORD_SECONDS * 1000);
        recording = r;
        button.textContent = 'Σταμάτα';
        say('status', 'Ηχογραφώ… (το πολύ ' + MAX_RECORD_SECONDS + ' δευτερόλεπτα· πάτησε «Σταμάτα» όταν τελειώσεις)');
      },
      function (e) {
        var refused = e && (e.name === 'NotAllowedError' || e.name === 'SecurityError');
        say(
          'problem',
          refused
            ? 'Ο φυλλομετρητής δεν επέτρεψε το μικρόφωνο. Επίτρεψέ το στις ρυθμίσεις του φυλλομετρητή για αυτή τη σελίδα και δοκίμασε ξανά.'
            : 'Δεν βρέθηκε μικρόφωνο (' + ((e && e.name) || 'σφάλμα') + ').'
        );
      }
    );
  }

  // --- preview, save, share ----------------------------------------------------------------------

  var timer = null;
  function changed() {
    // What was shared is the exercise as it was: a changed one is shared again.
    if (!$('shared').hidden && JSON.stringify(data()) !== sharedData) $('shared').hidden = true;
    if (timer) clearTimeout(timer);
    studio.pending = true;
    timer = setTimeout(preview, 300);
    try {
      sessionStorage.setItem('askisi-studio-draft', JSON.stringify(data()));
    } catch (e) {}
  }

  function preview() {
    timer = null;
    studio.pending = false;
    if (!studio.ready) return;
    var d = data();
    if (!d.title) d.title = 'Χωρίς τίτλο';
    var r = call('askisi_preview_exercise', JSON.stringify(d));
    studio.problem = r.ok ? '' : r.error;
    say('problem', studio.problem);
    if (r.ok) studio.previews++;
  }

  function save() {
    var d = data();
    if (!d.title) {
      studio.problem = 'Γράψε πρώτα έναν τίτλο για την άσκηση.';
      say('problem', studio.problem);
      $('title').focus();
      return null;
    }
    var r = call('askisi_add_exercise', JSON.stringify(d));
    if (!r.ok) {
      studio.problem = r.error;
      say('problem', r.error);
      return null;
    }
    studio.saved = r.scene;
    say('problem', '');
    say(
      'status',
      (r.existed ? 'Η άσκηση «' + r.title + '» ήταν ήδη φυλαγμένη.' : 'Η άσκηση «' + r.title + '» φυλάχτηκε.') +
        ' Θα τη βρεις στο παιχνίδι, στις «Δικές μου ασκήσεις».'
    );
    listSaved();
    return r;
  }

  function pageBase() {
    // The game page beside this one: the link's address is this page's own location.
    return new URL('index.html', location.href).href;
  }

  var sharedData = '';
  function share() {
    var d = data();
    sharedData = JSON.stringify(d);
    if (!save()) return;
    var own = d.rows.some(function (r) {
      return r.some(function (c) {
        return c.indexOf('own/') === 0;
      });
    });
    var section = $('shared');
    say('shared-name', d.title);
    if (own) {
      shareFile(d);
      return;
    }
    var r = call('askisi_share_link', JSON.stringify(d));
    if (!r.ok) {
      say('problem', r.error);
      return;
    }
    var link = pageBase() + r.link;
    studio.link = link;
    $('link').value = link;
    var qr = $('qr');
    qr.textContent = '';
    var code = call('askisi_qr_svg', link);
    var text = code.ok ? code.svg : '';
    if (text) {
      // The code drawn by the game's own code, shown as a picture (never put in the page as markup).
      var img = document.createElement('img');
      img.alt = 'Κωδικός QR για την άσκηση «' + d.title + '»';
      img.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(text);
      img.id = 'qr-image';
      qr.appendChild(img);
    } else {
      qr.textContent = code.error + ' Μοιράσου τον σύνδεσμο.';
    }
    section.hidden = false;
    section.scrollIntoView();
  }

  // An exercise with the teacher's own pictures or voice goes as a file: the data and the files.
  function exerciseFile(d) {
    var m = game();
    var files = {};
    d.rows.forEach(function (r) {
      r.forEach(function (c) {
        if (c.indexOf('own/') === 0 && !files[c]) {
          var bytes = m.FS.readFile('/data/exercises/' + c);
          var s = '';
          for (var i = 0; i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
          files[c] = btoa(s);
        }
      });
    });
    return JSON.stringify({ askisi: 1, data: d, files: files });
  }
  studio.exerciseFile = function () {
    return exerciseFile(data());
  };

  function shareFile(d) {
    var blob = new Blob([exerciseFile(d)], { type: 'application/json' });
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = (d.title.replace(/[\\/:*?"<>|]+/g, ' ').trim() || 'άσκηση') + '.askisi';
    a.click();
    say('status', 'Η άσκηση έχει δικές σου εικόνες, που δεν χωρούν σε σύνδεσμο: κατέβηκε ως αρχείο «' + a.download +
      '». Δώσε το αρχείο στα παιδιά· ανοίγει αν το σύρουν πάνω στο παιχνίδι.');
  }

  function listSaved() {
    var m = game();
    var list = $('mine-list');
    list.textContent = '';
    if (!m) return;
    var names = [];
    try {
      names = m.FS.readdir('/data/exercises').filter(function (n) {
        return /^MY_[0-9a-f]+\.json$/.test(n);
      });
    } catch (e) {}
    names.forEach(function (n) {
      var d;
      try {
        d = JSON.parse(m.FS.readFile('/data/exercises/' + n, { encoding: 'utf8' }));
      } catch (e) {
        return;
      }
      var li = document.createElement('li');
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = 'Άνοιξε «' + d.title + '»';
      b.addEventListener('click', function () {
        fill(d);
      });
      li.appendChild(b);
      list.appendChild(li);
    });
    if (!names.length) {
      var li = document.createElement('li');
      li.textContent = 'Καμία ακόμη.';
      list.appendChild(li);
    }
  }

  function fill(d) {
    chooseKind(d.kind, false);
    $('title').value = d.title || '';
    $('instruction').value = d.instruction || '';
    $('clock').value = d.clock || '';
    var lv = d.levels || {};
    $('level-first').value = lv.first || '';
    $('level-step').value = lv.step === undefined ? '' : lv.step;
    $('level-most').value = lv.most || '';
    $('rows-body').textContent = '';
    (d.rows || []).forEach(function (r) {
      addRow(r);
    });
    changed();
  }

  // --- start -----------------------------------------------------------------------------------

  function start() {
    var r = call('askisi_exercise_kinds', '');
    if (!r.ok) return false;
    kinds = r.kinds;
    limits = { maxRows: r.maxRows, maxText: r.maxText };
    buildKinds();
    var draft = null;
    try {
      draft = JSON.parse(sessionStorage.getItem('askisi-studio-draft') || 'null');
    } catch (e) {}
    if (draft && draft.kind) fill(draft);
    else chooseKind(kinds[1].kind, false);
    studio.ready = true;
    listSaved();
    preview();
    return true;
  }

  function waitForGame() {
    if (game() && start()) return;
    setTimeout(waitForGame, 100);
  }

  $('add-row').addEventListener('click', function () {
    var tr = addRow([]);
    if (tr) tr.querySelector('input').focus();
  });
  $('title').addEventListener('input', changed);
  $('instruction').addEventListener('input', changed);
  ['clock', 'level-first', 'level-step', 'level-most'].forEach(function (id) {
    $(id).addEventListener('input', changed);
  });
  $('paste').addEventListener('paste', function (e) {
    var text = (e.clipboardData || window.clipboardData).getData('text');
    if (!text) return;
    e.preventDefault();
    takeRows(splitRows(text), false);
    $('paste').value = '';
  });
  $('rows').addEventListener('paste', function (e) {
    var text = (e.clipboardData || window.clipboardData).getData('text');
    // One cell's text goes into the cell; rows and columns fill the table.
    if (!text || (text.indexOf('\t') < 0 && text.indexOf('\n') < 0)) return;
    e.preventDefault();
    takeRows(splitRows(text), false);
  });
  $('csv').addEventListener('change', function () {
    var f = this.files[0];
    if (!f) return;
    f.text().then(function (t) {
      takeRows(splitRows(t), true);
    });
    this.value = '';
  });
  $('picture-search').addEventListener('input', function () {
    listPictures(this.value);
  });
  $('own-picture').addEventListener('change', function () {
    var input = this;
    uploadPicture(input.files[0]).then(function (name) {
      input.value = '';
      if (name) choosePicture(name, '');
    });
  });
  $('save').addEventListener('click', save);
  $('share').addEventListener('click', share);
  $('new').addEventListener('click', function () {
    fill({ kind: kind.kind, title: '', rows: [[], [], []] });
  });
  $('copy').addEventListener('click', function () {
    $('link').select();
    if (navigator.clipboard) navigator.clipboard.writeText($('link').value).catch(function () {});
    say('status', 'Ο σύνδεσμος αντιγράφηκε.');
  });
  $('print').addEventListener('click', function () {
    window.print();
  });

  takeEditing();
  loadPictures().then(waitForGame);
  studio.uploadPicture = uploadPicture; // for the tests, which hand it a file as the chooser would
})();
