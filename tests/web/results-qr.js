// Results handed back by QR, in one chromium: a learner (a browser profile of their own) finishes
// the quiz and shows «Για τον δάσκαλο» on the review screen; the code on the screen, decoded by jsQR
// from a screenshot, is read by the teacher's page (another profile) from an image file and from a
// camera's frames; the teacher's CSV then holds exactly the learner's rows, however often the code
// is read. Then hostile links given to the page's decoder are each refused with their message, and
// the game still plays.
//   node tests/web/results-qr.js results-qr --web BUILD_WEB_DIR --work SCRATCH_DIR
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('./harness');

async function tap(page, objectPath) {
  const c = await h.centerOf(page, objectPath);
  await page.mouse.click(c.x, c.y);
}

function component(dump, objectPath, type) {
  const o = h.objectAt(dump, objectPath);
  return o && o.components[type];
}

// The quiz played to its end, each answer right once the feedback of the one before is gone.
async function finishQuiz(page) {
  const round = async () => component(await h.state(page), 'Quiz', 'QuizRound');
  const questions = (await round()).questions.length;
  for (let q = 0; q < questions; q++) {
    await h.waitFor(page, `question ${q + 1} ready`, (n) => {
      const dump = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
      const flat = (list) => (list || []).flatMap((o) => [o, ...flat(o.children)]);
      const all = flat(dump.objects);
      const quiz = all.find((o) => o.path === 'Quiz').components.QuizRound;
      return quiz.current === n && !quiz.finished && !all.find((o) => o.path === 'Canvas/RightPanel').active;
    }, q);
    await tap(page, 'Canvas/Answers/Right');
    await h.waitFor(page, `question ${q + 1} answered`, (n) => {
      const dump = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
      const flat = (list) => (list || []).flatMap((o) => [o, ...flat(o.children)]);
      const quiz = flat(dump.objects).find((o) => o.path === 'Quiz').components.QuizRound;
      return quiz.current > n || quiz.finished;
    }, q);
  }
  await h.waitFor(page, 'the quiz at its end', () =>
    JSON.parse(Module.UTF8ToString(Module._askisi_web_state())).objects.find((o) => o.path === 'Quiz').components.QuizRound.finished);
}

// The rows a results code carries, read here as the format is written (base64url of zlib'd JSON),
// independently of the game's own reader.
function rowsOfCode(text) {
  const m = /^askisi-r1:(\d+)\/(\d+):([A-Za-z0-9_-]+)$/.exec(text);
  assert.ok(m, `a results code: ${text}`);
  return JSON.parse(zlib.inflateSync(Buffer.from(m[3], 'base64url')).toString('utf8'));
}

// The exercise's title as the progress screen names it (its scene file's table of titles).
function titleOf(scene) {
  const file = path.join(__dirname, '../../content/records/RC_Progress.scene.json');
  const find = (list) => {
    for (const o of list || []) {
      for (const c of o.components || []) {
        const t = c.type === 'ProgressScreen' && (c.titles || []).find((e) => e.scene === scene);
        if (t) return t.title;
      }
      const f = find(o.children);
      if (f) return f;
    }
    return null;
  };
  return find(JSON.parse(fs.readFileSync(file, 'utf8')).objects);
}

async function csvOf(page, work) {
  const downloads = path.join(work, `downloads-${Date.now()}`);
  fs.mkdirSync(downloads, { recursive: true });
  const cdp = await page.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  const completed = new Promise((resolve, reject) => {
    cdp.on('Browser.downloadProgress', (e) => {
      if (e.state === 'completed') resolve();
      if (e.state === 'canceled') reject(new Error('the download was cancelled'));
    });
  });
  await tap(page, 'Canvas/Progress/Export');
  await completed;
  const file = fs.readdirSync(downloads).find((f) => f.endsWith('.csv'));
  assert.ok(file, 'a CSV came down');
  const lines = fs.readFileSync(path.join(downloads, file), 'utf8').replace(/^\ufeff/, '').split('\r\n');
  assert.equal(lines.pop(), '');
  return lines.slice(1).map((l) => l.split(','));
}

const cases = {
  async 'results-qr'(o) {
    const server = await h.serve(o.web);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      // The learner, in a profile of their own: a name, the quiz, the review's code.
      const learnerProfile = await browser.createBrowserContext();
      const learner = await h.openGame(learnerProfile, `${server.url}?start=RC_NameEntry`);
      await tap(learner, 'Canvas/NameField');
      await h.waitFor(learner, 'the name field focused', () =>
        JSON.stringify(JSON.parse(Module.UTF8ToString(Module._askisi_web_state()))).includes('"focused":true'));
      const keys = await learner.target().createCDPSession();
      for (const ch of 'Ελένη Παπαδοπούλου') {
        await keys.send('Input.dispatchKeyEvent', { type: 'keyDown', key: ch, text: ch });
        await keys.send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch });
      }
      await h.waitFor(learner, 'the typed name', () =>
        JSON.stringify(JSON.parse(Module.UTF8ToString(Module._askisi_web_state()))).includes('"text":"Ελένη Παπαδοπούλου"'));
      await tap(learner, 'Canvas/SaveButton');
      await h.waitFor(learner, 'the name saved', () =>
        JSON.parse(Module.UTF8ToString(Module._askisi_web_state())).preferences.some((p) => p.value === 'Ελένη Παπαδοπούλου'));
      await learner.goto(`${server.url}?start=RC_Quiz`);
      await h.waitForFirstFrame(learner);
      await finishQuiz(learner);
      await h.waitStored(learner);
      await learner.goto(`${server.url}?start=RC_Review`);
      await h.waitForFirstFrame(learner);
      await h.waitForScene(learner, 'RC_Review');
      await tap(learner, 'Canvas/HandOver');
      await h.waitFor(learner, 'the code on the screen', () => {
        const dump = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
        const flat = (list) => (list || []).flatMap((x) => [x, ...flat(x.children)]);
        const qr = flat(dump.objects).find((x) => x.path === 'QrCanvas/Panel/ResultsQr');
        return qr && qr.active && qr.components.ResultsQrCode.parts === 1;
      });
      await h.frames(learner, 3);
      const shown = component(await h.state(learner), 'QrCanvas/Panel/ResultsQr', 'ResultsQrCode').text;
      const shot = await h.canvasShot(learner, path.join(o.work, 'learner-code.png'));
      const learnerRows = rowsOfCode(shown);
      assert.equal(learnerRows.length, 1, 'the quiz just played');
      assert.deepEqual(learnerRows[0].slice(0, 2), ['Ελένη Παπαδοπούλου', 'RC_Quiz']);

      // The teacher, in another profile, with the reader on the game's page.
      const teacher = await h.openGame(browser, `${server.url}?start=RC_Progress`);
      await teacher.addScriptTag({ url: 'jsQR.js' });
      await teacher.addScriptTag({ url: 'askisi-qr-reader.js' });
      await teacher.evaluate(() => {
        const box = document.createElement('section');
        box.id = 'reader';
        box.style.cssText = 'position:fixed;top:0;right:0;background:#fff;z-index:10';
        document.body.appendChild(box);
        window.reader = window.AskisiQrReader.mount(box);
      });
      assert.equal(await h.qrText(teacher, shot), shown, 'jsQR reads the screenshot as the code the game shows');

      const readCount = () => teacher.evaluate(() => window.reader.results.length);
      const lastAnswer = () => teacher.evaluate(() => window.reader.results[window.reader.results.length - 1].answer);
      const status = () => teacher.evaluate(() => window.reader.status.textContent);
      const input = await teacher.$('#reader input[type=file]');
      await input.uploadFile(path.join(o.work, 'learner-code.png'));
      await h.waitFor(teacher, 'the picture read', () => window.reader.results.length === 1);
      assert.deepEqual(await lastAnswer(), { ok: true, added: 1, known: 0, part: 1, parts: 1 });
      assert.equal(await status(), 'Προστέθηκαν 1 αποτέλεσμα.');
      await input.uploadFile(path.join(o.work, 'learner-code.png'));
      await h.waitFor(teacher, 'the picture read again', () => window.reader.results.length === 2);
      assert.deepEqual(await lastAnswer(), { ok: true, added: 0, known: 1, part: 1, parts: 1 });
      assert.equal(await status(), 'Αυτά τα αποτελέσματα υπάρχουν ήδη.');

      // A camera that is refused, then one whose frames show the learner's screen.
      await teacher.evaluate(() => {
        navigator.mediaDevices.getUserMedia = () => Promise.reject(new DOMException('no', 'NotAllowedError'));
      });
      await teacher.click('#reader button');
      await h.waitFor(teacher, 'the refusal said', () => /δεν επιτράπηκε/.test(window.reader.status.textContent));
      await teacher.evaluate(async (b64) => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + b64;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext('2d');
        const paint = () => {
          g.drawImage(img, 0, 0);
          if (window.cameraOn) requestAnimationFrame(paint);
        };
        window.cameraOn = true;
        paint();
        navigator.mediaDevices.getUserMedia = () => Promise.resolve(c.captureStream(15));
      }, shot.toString('base64'));
      await teacher.click('#reader button');
      await h.waitFor(teacher, 'a camera frame read', () => window.reader.results.length === 3, undefined, 30000);
      assert.equal((await teacher.evaluate(() => window.reader.results[2].from)), 'camera');
      assert.deepEqual(await lastAnswer(), { ok: true, added: 0, known: 1, part: 1, parts: 1 });
      await teacher.evaluate(() => {
        window.cameraOn = false;
        window.reader.stop();
      });

      // Not a code of ours: said so, nothing added.
      const foreign = await teacher.evaluate(() => window.reader.read('https://example.org/<b>x</b>', 'file'));
      assert.deepEqual(foreign, { ok: false, error: 'Αυτός ο κωδικός δεν είναι της Άσκησης.' });
      assert.equal(await teacher.evaluate(() => document.querySelector('#reader ul').lastChild.innerHTML),
        'Αυτός ο κωδικός δεν είναι της Άσκησης.');
      assert.equal(await readCount(), 4);

      // The teacher's CSV: exactly the learner's row, once.
      await h.waitStored(teacher);
      await teacher.goto(`${server.url}?start=RC_Progress`);
      await h.waitForFirstFrame(teacher);
      await h.waitForScene(teacher, 'RC_Progress');
      const rows = await csvOf(teacher, o.work);
      assert.equal(rows.length, 1, `one row: ${JSON.stringify(rows)}`);
      const [name, exercise, started, seconds, score, maxScore, mistakes, level, finished] = learnerRows[0];
      const row = rows[0];
      assert.deepEqual([row[0], row[1], row[2]], [name, exercise, titleOf(exercise)]);
      assert.equal(`${row[3].replace(' ', 'T')}${row[10].replace('UTC', '')}`, started, 'the start time and its offset');
      assert.deepEqual(row.slice(4, 10), [String(seconds), String(score), String(mistakes), String(level),
        finished ? 'ναι' : 'όχι', String(maxScore)]);

      // Hostile links: each refused with its message; the game plays on.
      const good = JSON.parse(await teacher.evaluate(() => Module.ccall('askisi_share_link', 'string', ['string'],
        [JSON.stringify({ v: 1, kind: 'text-text', title: '<img src=x onerror=alert(1)>', rows: [['μέσα', 'έξω']] })])));
      assert.ok(good.ok, JSON.stringify(good));
      const body = good.link.slice(good.link.indexOf('.') + 1);
      const changed = body.slice(0, 8) + (body[8] === 'A' ? 'B' : 'A') + body.slice(9);
      const deflated = (text) => '#a1.' + zlib.deflateSync(Buffer.from(text)).toString('base64url');
      const hostile = [
        ['cut', good.link.slice(0, good.link.length - 6), 'κομμένος'],
        ['tampered', '#a1.' + changed, 'αλλοιωθεί'],
        ['newer', '#a7.' + body, 'νεότερη έκδοση'],
        ['oversized', '#a1.' + 'A'.repeat(7000), 'πολύ μεγάλος'],
        ['a zip bomb', deflated(' '.repeat(100000)), 'πολύ μεγάλη'],
        ['not JSON', deflated('<html><script>alert(1)</script></html>'), 'δεν περιέχει άσκηση'],
        ['not ours', 'https://example.org/#top', 'δεν περιέχει άσκηση'],
        ['an unknown kind', deflated(JSON.stringify({ v: 1, kind: 'run-script', title: 'x', rows: [['a', 'b']] })),
          'Άγνωστο είδος άσκησης'],
        ['a scene file in disguise', deflated(fs.readFileSync(path.join(__dirname, '../../content/matching/MP_Opposites.scene.json'))),
          'αρχείο σκηνής'],
        ['a picture named by a path out of the library',
          deflated(JSON.stringify({ v: 1, kind: 'picture-word', title: 'x', rows: [['../../../etc/passwd', 'λέξη']] })), 'δεν είναι εικόνα της βιβλιοθήκης'],
      ];
      for (const [what, link, message] of hostile) {
        const answer = JSON.parse(await teacher.evaluate((l) => Module.ccall('askisi_open_link', 'string', ['string'], [l]), link));
        assert.equal(answer.ok, false, what);
        assert.ok(answer.error.includes(message), `${what}: ${answer.error}`);
      }
      const opened = JSON.parse(await teacher.evaluate((l) => Module.ccall('askisi_open_link', 'string', ['string'], [l]),
        `${server.url}index.html${good.link}`));
      assert.equal(opened.data.title, '<img src=x onerror=alert(1)>', 'markup in a name comes back as the same text');
      const svg = JSON.parse(await teacher.evaluate((t) => Module.ccall('askisi_qr_svg', 'string', ['string'], [t]), good.link));
      assert.match(svg.svg, /^<svg [^>]*role="img"/);
      await tap(teacher, 'Canvas/Progress/Back');
      await h.waitFor(teacher, 'the game still plays: the menu opens', () =>
        JSON.parse(Module.UTF8ToString(Module._askisi_web_state())).scene === 'CS_StartMenu');
    } finally {
      await browser.close();
      server.close();
    }
  },
};

h.runCase(cases, h.caseOptions('results-qr.js CASE --web BUILD_WEB_DIR --work SCRATCH_DIR'));
