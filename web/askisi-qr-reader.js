// The teacher's reader of the learners' results codes: the camera, or a picture of a code, decoded
// by jsQR (jsQR.js beside the page); each code read is handed to the game, which adds its rows to
// the results table once each, so that the progress screen and its CSV hold them.
//   AskisiQrReader.mount(element, { importCode })   builds the reader's form inside element
// Every element with data-askisi-qr-reader is given one when the page has loaded. importCode(text)
// returns the game's answer {ok, added, known, part, parts} or {ok: false, error}; by default the
// game of the page or of one of its frames is asked (askisi_import_results).
(function () {
  'use strict';

  var TEXT = {
    legend: 'Αποτελέσματα μαθητών',
    help: 'Σκάναρε τον κωδικό QR που δείχνει η οθόνη αποτελεσμάτων του μαθητή, με την κάμερα ή από μια φωτογραφία.',
    camera: 'Άνοιξε την κάμερα',
    stop: 'Κλείσε την κάμερα',
    file: 'Διάλεξε φωτογραφία του κωδικού',
    looking: 'Ψάχνω κωδικό… Κράτα τον κωδικό μέσα στο πλαίσιο.',
    refused: 'Η κάμερα δεν επιτράπηκε. Επίτρεψέ τη στις ρυθμίσεις του φυλλομετρητή ή διάλεξε μια φωτογραφία του κωδικού.',
    noCamera: 'Δεν βρέθηκε κάμερα. Διάλεξε μια φωτογραφία του κωδικού.',
    cameraFailed: 'Η κάμερα δεν άνοιξε. Διάλεξε μια φωτογραφία του κωδικού.',
    noCode: 'Δεν βρέθηκε κωδικός QR στη φωτογραφία. Δοκίμασε μια πιο καθαρή.',
    notPicture: 'Το αρχείο δεν είναι φωτογραφία.',
    noDecoder: 'Η ανάγνωση κωδικών δεν είναι διαθέσιμη σε αυτή τη σελίδα (λείπει το jsQR.js).',
    noGame: 'Το παιχνίδι δεν έχει φορτώσει ακόμα. Δοκίμασε ξανά σε λίγο.',
  };

  function rowsText(n) {
    return n === 1 ? '1 αποτέλεσμα' : n + ' αποτελέσματα';
  }

  // What one import said, in a sentence.
  function outcome(answer) {
    if (!answer.ok) return answer.error;
    var part = answer.parts > 1 ? ' (κωδικός ' + answer.part + ' από ' + answer.parts + ')' : '';
    if (answer.added === 0) return 'Αυτά τα αποτελέσματα υπάρχουν ήδη' + part + '.';
    var said = 'Προστέθηκαν ' + rowsText(answer.added) + part + '.';
    if (answer.known > 0) said += ' ' + rowsText(answer.known) + ' υπήρχαν ήδη.';
    return said;
  }

  // The game that keeps the results: the page's own, or the one in a frame of the page (the
  // studio plays the game beside its form), once it draws.
  function findGame() {
    var windows = [window];
    for (var i = 0; i < window.frames.length; i++) windows.push(window.frames[i]);
    for (var k = 0; k < windows.length; k++) {
      try {
        var w = windows[k];
        if (w.Module && typeof w.Module._askisi_import_results === 'function' && w.askisiPage &&
          w.askisiPage.firstFrameAt !== null)
          return w.Module;
      } catch (e) {
        // a frame of another origin
      }
    }
    return null;
  }

  function gameImport(text) {
    var M = findGame();
    if (!M) return { ok: false, error: TEXT.noGame };
    return JSON.parse(M.ccall('askisi_import_results', 'string', ['string'], [text]));
  }

  // The text of the QR code in a picture's pixels, or null.
  function decode(image) {
    if (typeof window.jsQR !== 'function') throw new Error(TEXT.noDecoder);
    var found = window.jsQR(image.data, image.width, image.height, { inversionAttempts: 'dontInvert' });
    return found ? found.data : null;
  }

  function pixelsOf(source, width, height, canvas) {
    // Large photos are scaled down: a code fills a good part of them, and jsQR's time grows with the pixels.
    var k = Math.min(1, 1600 / Math.max(width, height));
    canvas.width = Math.max(1, Math.round(width * k));
    canvas.height = Math.max(1, Math.round(height * k));
    var g = canvas.getContext('2d', { willReadFrequently: true });
    g.drawImage(source, 0, 0, canvas.width, canvas.height);
    return g.getImageData(0, 0, canvas.width, canvas.height);
  }

  function element(tag, props, parent) {
    var e = document.createElement(tag);
    Object.keys(props || {}).forEach(function (k) {
      if (k === 'text') e.textContent = props[k];
      else e.setAttribute(k, props[k]);
    });
    if (parent) parent.appendChild(e);
    return e;
  }

  function mount(root, options) {
    options = options || {};
    var importCode = options.importCode || gameImport;
    var box = element('fieldset', { class: 'askisi-qr-reader' }, root);
    element('legend', { text: TEXT.legend }, box);
    element('p', { text: TEXT.help }, box);
    var cameraButton = element('button', { type: 'button', text: TEXT.camera }, box);
    var fileLabel = element('label', { text: TEXT.file + ' ' }, box);
    var fileInput = element('input', { type: 'file', accept: 'image/*' }, fileLabel);
    var video = element('video', { playsinline: '', muted: '', hidden: '', 'aria-hidden': 'true' }, box);
    var status = element('p', { role: 'status', 'aria-live': 'polite', class: 'askisi-qr-status' }, box);
    var log = element('ul', { class: 'askisi-qr-log', 'aria-label': TEXT.legend }, box);
    var canvas = document.createElement('canvas');
    var stream = null;
    var lastText = null;

    // Every message and every code's outcome as text, never as markup: a code can say anything.
    function say(message) {
      status.textContent = message;
    }
    function read(text, from) {
      var answer;
      try {
        answer = importCode(text);
      } catch (e) {
        answer = { ok: false, error: String(e.message || e) };
      }
      var said = outcome(answer);
      say(said);
      element('li', { text: said }, log);
      reader.results.push({ text: text, from: from, answer: answer });
      root.dispatchEvent(new CustomEvent('askisi-qr-read', { detail: { text: text, answer: answer } }));
      return answer;
    }

    function stopCamera() {
      if (stream) stream.getTracks().forEach(function (t) { t.stop(); });
      stream = null;
      video.hidden = true;
      cameraButton.textContent = TEXT.camera;
    }

    function scanFrame() {
      if (!stream) return;
      if (video.readyState >= 2 && video.videoWidth > 0) {
        var text = null;
        try {
          text = decode(pixelsOf(video, video.videoWidth, video.videoHeight, canvas));
        } catch (e) {
          say(e.message);
          stopCamera();
          return;
        }
        // The same code stays in view for many frames: it is read once until another one shows.
        if (text && text !== lastText) {
          lastText = text;
          read(text, 'camera');
        }
      }
      requestAnimationFrame(scanFrame);
    }

    cameraButton.addEventListener('click', function () {
      if (stream) {
        stopCamera();
        return;
      }
      if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
        say(TEXT.noCamera);
        return;
      }
      navigator.mediaDevices.getUserMedia({ video: { facingMode: 'environment' }, audio: false }).then(
        function (s) {
          stream = s;
          video.srcObject = s;
          video.hidden = false;
          cameraButton.textContent = TEXT.stop;
          say(TEXT.looking);
          video.play().then(scanFrame, scanFrame);
        },
        function (e) {
          var name = e && e.name;
          say(name === 'NotAllowedError' || name === 'SecurityError' ? TEXT.refused
            : name === 'NotFoundError' || name === 'OverconstrainedError' ? TEXT.noCamera : TEXT.cameraFailed);
        }
      );
    });

    fileInput.addEventListener('change', function () {
      var file = fileInput.files && fileInput.files[0];
      if (!file) return;
      if (!/^image\//.test(file.type)) {
        say(TEXT.notPicture);
        return;
      }
      var url = URL.createObjectURL(file);
      var img = new Image();
      img.onload = function () {
        URL.revokeObjectURL(url);
        var text;
        try {
          text = decode(pixelsOf(img, img.naturalWidth, img.naturalHeight, canvas));
        } catch (e) {
          say(e.message);
          return;
        }
        if (text === null) say(TEXT.noCode);
        else read(text, 'file');
        fileInput.value = '';
      };
      img.onerror = function () {
        URL.revokeObjectURL(url);
        say(TEXT.notPicture);
      };
      img.src = url;
    });

    var reader = { results: [], status: status, stop: stopCamera, read: read };
    return reader;
  }

  window.AskisiQrReader = { mount: mount, outcome: outcome };
  function mountAll() {
    document.querySelectorAll('[data-askisi-qr-reader]').forEach(function (e) {
      if (!e.askisiQrReader) e.askisiQrReader = mount(e);
    });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', mountAll);
  else mountAll();
})();
