// The packages `askisi package` makes, in a school platform's place: one case per run,
//   node tests/web/lms.js CASE --web BUILD_WEB_DIR --work SCRATCH_DIR --askisi NATIVE_EXE
// A host page gives the SCORM run-time of scorm-again (npm) as window.API (1.2) or
// window.API_1484_11 (2004) and opens the package's index.html in a frame, as a platform does;
// the learner plays Λέξη και λέξη to its end, and what the platform was told is read back.
'use strict';
const assert = require('assert/strict');
const { execFileSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const repo = path.resolve(__dirname, '..', '..');
const scormAgain = path.join(__dirname, 'node_modules', 'scorm-again', 'dist');

// Makes a package with the desktop askisi and unpacks it under work/NAME; returns its folder.
function makePackage(o, name, args) {
  const zip = path.join(o.work, name + '.zip');
  execFileSync(o.askisi, ['package', ...args, '--out', zip, '--web', o.web], { cwd: repo, stdio: 'pipe' });
  const dir = path.join(o.work, name);
  fs.mkdirSync(dir, { recursive: true });
  execFileSync('unzip', ['-q', '-o', zip, '-d', dir]);
  return { zip, dir };
}

// The names inside a zip, as unzip lists them (bytes, so a non-ASCII name shows as it is).
function zipNames(zip) {
  const out = execFileSync('unzip', ['-Z1', zip]);
  return out.toString('latin1').split('\n').filter((l) => l.length > 0);
}

const HOST = `<!doctype html><html><head><meta charset="utf-8"><title>LMS</title>
<style>html,body{margin:0;height:100%;overflow:hidden;font-family:sans-serif}
header{position:fixed;left:0;top:0;right:0;height:56px;background:#2c3e50;color:#fff;display:flex;align-items:center;gap:24px;padding:0 16px;box-sizing:border-box}
header b{font-size:18px}#status{margin-left:auto;font-size:14px;opacity:.9}
iframe{position:fixed;left:0;top:56px;width:100%;height:calc(100% - 56px);border:0}</style>
<script src="/scorm-again/scorm12.js"></script><script src="/scorm-again/scorm2004.js"></script>
<script>
// Every call the content makes, with the error code the run-time gives right after it.
window.hostCalls = [];
window.startLaunch = function (version, initial, src) {
  var api = version === '1.2' ? new Scorm12API({ logLevel: 5 }) : new Scorm2004API({ logLevel: 5 });
  api.loadFromJSON(initial, '');
  var names = version === '1.2'
    ? ['LMSInitialize', 'LMSGetValue', 'LMSSetValue', 'LMSCommit', 'LMSFinish']
    : ['Initialize', 'GetValue', 'SetValue', 'Commit', 'Terminate'];
  var lastError = version === '1.2' ? 'LMSGetLastError' : 'GetLastError';
  names.forEach(function (name) {
    var original = api[name].bind(api);
    api[name] = function () {
      var args = Array.prototype.slice.call(arguments);
      // A platform that breaks: one element's call throws, another's value is spoilt so the
      // run-time refuses it with its own error code.
      var faults = window.hostFaults || {};
      if (args[0] === faults.throwOn) throw new Error('the platform is down');
      if (args[0] === faults.spoil) args[1] = 'not a value';
      var result = original.apply(null, args);
      window.hostCalls.push({ call: name, args: args, result: String(result), error: String(api[lastError]()) });
      if (/Commit/.test(name)) window.showStatus();
      return result;
    };
  });
  delete window.API;
  delete window.API_1484_11;
  if (version === '1.2') window.API = api; else window.API_1484_11 = api;
  window.hostApi = api;
  var old = document.querySelector('iframe');
  if (old) old.remove();
  var frame = document.createElement('iframe');
  frame.src = src;
  document.body.appendChild(frame);
};
// What the platform holds, shown as a platform's course page shows it.
window.showStatus = function () {
  var c = window.hostApi && window.hostApi.cmi;
  if (!c) return;
  var text = c.core
    ? 'Βαθμός ' + (c.core.score.raw || '-') + ' / ' + (c.core.score.max || '-') + ' · ' + c.core.lesson_status
    : 'Βαθμός ' + (c.score.raw || '-') + ' / ' + (c.score.max || '-') + ' · ' + c.completion_status + ', ' + c.success_status;
  document.getElementById('status').textContent = text + ' · ' + c.interactions.childArray.length + ' απαντήσεις';
};
</script></head><body><header><b>Ελληνικά, Β΄ τάξη</b><span>Άσκηση: αντίθετα (SCORM, scorm-again)</span><span id="status"></span></header></body></html>`;

async function host(o, root) {
  fs.writeFileSync(path.join(root, 'host.html'), HOST);
  const server = await h.serve(root);
  server.extra['/scorm-again/scorm12.js'] = path.join(scormAgain, 'scorm12.js');
  server.extra['/scorm-again/scorm2004.js'] = path.join(scormAgain, 'scorm2004.js');
  return server;
}

// Starts one launch of the package in the host page and waits for the game's first frame.
async function launchIn(page, version, initial, src) {
  await page.evaluate((v, i, s) => window.startLaunch(v, i, s), version, initial, src);
  let frame = null;
  await h.waitFor(page, 'the package in its frame', () => {
    const f = document.querySelector('iframe');
    return f && f.contentWindow && f.contentWindow.askisiPage && f.contentWindow.askisiPage.firstFrameAt !== null;
  }, undefined, 60000);
  frame = page.frames().find((f) => f !== page.mainFrame());
  frame.consoleLines = page.consoleLines;
  return frame;
}

async function dumpOf(frame) {
  return h.state(frame);
}

// Waits for the game to draw `n` more frames.
async function frames(frame, n) {
  await frame.evaluate((k) => new Promise((resolve) => {
    const next = () => (k-- <= 0 ? resolve() : requestAnimationFrame(next));
    next();
  }), n);
}

// A press and a release a few frames apart, as a hand makes them, so the game sees each.
async function click(page, frame, objectPath) {
  const c = await h.centerOf(frame, objectPath);
  const at = await page.evaluate(() => {
    const r = document.querySelector('iframe').getBoundingClientRect();
    return { x: r.left, y: r.top };
  });
  c.x += at.x;
  c.y += at.y;
  await page.mouse.move(c.x, c.y);
  await page.mouse.down();
  await frames(frame, 2);
  await page.mouse.up();
  await frames(frame, 2);
}

function controller(dump) {
  const o = h.objectAt(dump, 'GameController');
  return o && o.components['Zorbel.ZRBGameController'];
}

// Plays the shipped text-and-text exercise to its victory: one wrong pair first, then every
// pair of the three levels. Returns the answers given (pairs of first and second card).
async function playTextText(page, frame) {
  const levels = [[0, 1, 2, 3], [4, 5, 6, 7, 8, 9], [10, 11]];
  let answers = 0;
  const waitFor = (what, fn, arg) => h.waitFor(frame, what, fn, arg);
  const read = (field) =>
    `JSON.parse(Module.UTF8ToString(Module._askisi_web_state())).objects.find(o => o.path === 'GameController').components['Zorbel.ZRBGameController'].${field}`;
  await waitFor('level 1', new Function(`return ${read('currentLevel')} === 1`));
  await click(page, frame, 'Canvas/FirstGroup/Pair0');
  await click(page, frame, 'Canvas/SecondGroup/Pair1');
  answers++;
  await waitFor('the wrong pair counted', new Function(`return ${read('mistakes')} === 1`));
  let score = 0;
  for (let level = 0; level < levels.length; level++) {
    await waitFor(`level ${level + 1}`, new Function(`return ${read('currentLevel')} === ${level + 1}`));
    for (const k of levels[level]) {
      await click(page, frame, `Canvas/FirstGroup/Pair${k}`);
      await click(page, frame, `Canvas/SecondGroup/Pair${k}`);
      answers++;
      score++;
      await waitFor(`pair ${k} matched`, new Function(`return ${read('score')} >= ${score}`));
    }
  }
  await waitFor('the victory screen', () => {
    const dump = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
    const v = dump.objects.find((o) => o.path === 'VictoryCanvas');
    return v && v.active;
  });
  return answers;
}

// What the run-time holds, read from its own objects (valid after Terminate too).
async function cmiOf(page) {
  return page.evaluate(() => JSON.parse(JSON.stringify(window.hostApi.cmi)));
}

async function waitForFinish(page, version) {
  const name = version === '1.2' ? 'LMSFinish' : 'Terminate';
  await h.waitFor(page, `the content's ${name}`, (n) => window.hostCalls.some((c) => c.call === n), name);
}

function checkCalls(calls) {
  assert.ok(calls.length > 0, 'the content made no call');
  const bad = calls.filter((c) => c.error !== '0');
  assert.deepEqual(bad, [], 'every call leaves the last error at 0');
}

const TIME_12 = /^\d{2,4}:\d{2}:\d{2}(\.\d{1,2})?$/;
const TIME_2004 = /^P(?:\d+Y)?(?:\d+M)?(?:\d+D)?(?:T(?:\d+H)?(?:\d+M)?(?:\d+(?:\.\d{1,2})?S)?)?$/;

// A whole exercise in a package, twice: the first launch is read back from the run-time, the
// second starts in a fresh browser profile with what the first left (suspend_data) and finds it.
async function playAndRelaunch(o, { version, args, startFromMenu }) {
  const pkg = makePackage(o, 'package', args);
  const server = await host(o, o.work);
  const browser = await h.launch(path.join(o.work, 'profile'));
  const learner = 'Παπαδοπούλου, Μαρία';
  const nameKey = version === '1.2' ? 'student_name' : 'learner_name';
  try {
    const page = await browser.newPage();
    page.consoleLines = [];
    page.on('console', (m) => page.consoleLines.push(`${m.type()}: ${m.text()}`));
    page.on('pageerror', (e) => page.consoleLines.push(`pageerror: ${e.message}`));
    await page.setViewport({ width: 1280, height: 720 });
    await page.goto(server.url + 'host.html');
    const initial = version === '1.2' ? { core: { student_name: learner, student_id: 's1' } } : { learner_name: learner, learner_id: 's1' };
    let frame = await launchIn(page, version, initial, 'package/index.html');

    const first = await dumpOf(frame);
    assert.equal(h.preference(first, 'tutorialTextKeyName'), 'Μαρία', 'the given name is the learner name');
    assert.equal(await frame.evaluate(() => navigator.serviceWorker.getRegistrations().then((r) => r.length)), 0,
      'a package registers no service worker');
    if (startFromMenu) {
      assert.equal(first.scene, 'CS_StartMenu');
      // The menu leads to the exercise through its topic: the topic's tile, then the exercise's
      // button on the topic's screen (the scene whose file lists it).
      const topic = fs.readdirSync(path.join(repo, 'content/topics')).find((f) => /^TP_.*\.scene\.json$/.test(f) &&
        fs.readFileSync(path.join(repo, 'content/topics', f), 'utf8').includes('"levelName": "MP_TextText"'));
      assert.ok(topic, 'a topic screen lists MP_TextText');
      for (const level of [topic.replace('.scene.json', ''), 'MP_TextText']) {
        if (level !== 'MP_TextText') assert.equal((await dumpOf(frame)).scene, 'CS_StartMenu');
        const button = await frame.evaluate((want) => {
          const dump = JSON.parse(Module.UTF8ToString(Module._askisi_web_state()));
          const walk = (list) => {
            for (const ob of list || []) {
              const l = ob.components && ob.components['Zorbel.ZRBLoadLevel'];
              if (l && l.levelName === want && ob.components.Button) return ob.path;
              const f = walk(ob.children);
              if (f) return f;
            }
            return null;
          };
          return walk(dump.objects);
        }, level);
        assert.ok(button, `the screen has a button for ${level}`);
        await click(page, frame, button);
        if (level !== 'MP_TextText') await h.waitForScene(frame, level);
      }
    }
    await h.waitForScene(frame, 'MP_TextText');
    const answers = await playTextText(page, frame);
    const end = await dumpOf(frame);
    const gameScore = controller(end).score;
    await h.waitFor(page, 'the exercise told to the platform', (v) => window.hostCalls.some(
      (c) => (c.call === 'LMSCommit' || c.call === 'Commit') &&
        window.hostCalls.some((s) => s.args[0] === (v === '1.2' ? 'cmi.core.score.raw' : 'cmi.score.raw'))), version);
    await page.screenshot({ path: path.join(o.work, 'host-victory.png') });
    await page.evaluate(() => { document.querySelector('iframe').src = 'about:blank'; });
    await waitForFinish(page, version);

    const cmi = await cmiOf(page);
    const calls = await page.evaluate(() => window.hostCalls);
    checkCalls(calls);
    const interactions = Object.values(cmi.interactions.childArray || cmi.interactions || {});
    const list = Array.isArray(cmi.interactions.childArray) ? cmi.interactions.childArray : interactions;
    assert.equal(list.length, answers, 'one interaction per pair answered');
    const results = list.map((i) => i.result);
    assert.equal(results.filter((r) => r === 'correct').length, answers - 1);
    assert.equal(results.filter((r) => r === (version === '1.2' ? 'wrong' : 'incorrect')).length, 1);
    for (const i of list) {
      assert.equal(i.type, 'matching');
      assert.match(version === '1.2' ? i.student_response : i.learner_response, /^[a-z0-9_-]+\.[a-z0-9_-]+$/);
      assert.match(i.latency, version === '1.2' ? TIME_12 : TIME_2004);
    }
    const wrong = list.find((i) => i.result !== 'correct');
    assert.notEqual(version === '1.2' ? wrong.student_response : wrong.learner_response, wrong.correct_responses['0'].pattern,
      'the wrong answer is not its right one');
    let suspend;
    if (version === '1.2') {
      assert.equal(cmi.core.score.min, '0');
      assert.equal(cmi.core.score.max, '100');
      assert.ok(Number(cmi.core.score.raw) >= 80 && Number(cmi.core.score.raw) <= 100, `raw ${cmi.core.score.raw}`);
      assert.equal(cmi.core.lesson_status, 'passed');
      const time = calls.filter((c) => c.call === 'LMSSetValue' && c.args[0] === 'cmi.core.session_time').pop();
      assert.ok(time, 'a session time was given');
      assert.match(time.args[1], TIME_12);
      suspend = cmi.suspend_data;
      assert.ok(suspend.length <= 4096);
    } else {
      assert.equal(Number(cmi.score.raw), gameScore, 'the raw score is the game\'s');
      assert.equal(cmi.score.min, '0');
      assert.ok(Number(cmi.score.max) >= gameScore, `max ${cmi.score.max}`);
      assert.ok(Math.abs(Number(cmi.score.scaled) - gameScore / Number(cmi.score.max)) < 1e-3);
      assert.equal(cmi.completion_status, 'completed');
      assert.equal(cmi.success_status, 'passed');
      const time = calls.filter((c) => c.call === 'SetValue' && c.args[0] === 'cmi.session_time').pop();
      assert.ok(time, 'a session time was given');
      assert.match(time.args[1], TIME_2004);
      suspend = cmi.suspend_data;
      assert.ok(suspend.length <= 64000);
    }
    const kept = JSON.parse(suspend);
    assert.ok(kept.exercises.MP_TextText.stars >= 1, `stars kept: ${suspend}`);
    console.log(`${version}: ${answers} answers, score ${gameScore}, suspend_data ${suspend}`);

    // The next launch, in a browser with nothing stored: the stars come back from suspend_data.
    const fresh = await browser.createBrowserContext();
    const page2 = await fresh.newPage();
    page2.consoleLines = [];
    page2.on('console', (m) => page2.consoleLines.push(`${m.type()}: ${m.text()}`));
    await page2.setViewport({ width: 1280, height: 720 });
    await page2.goto(server.url + 'host.html');
    const again = version === '1.2'
      ? { core: { student_name: learner, student_id: 's1', entry: 'resume' }, suspend_data: suspend }
      : { learner_name: learner, learner_id: 's1', entry: 'resume', suspend_data: suspend };
    frame = await launchIn(page2, version, again, 'package/index.html');
    const restored = await frame.evaluate(() => JSON.stringify(window.askisiScorm.saved));
    assert.deepEqual(JSON.parse(restored), kept, 'suspend_data read back on the next launch');
    const dump2 = await dumpOf(frame);
    assert.equal(String(h.preference(dump2, 'MP_TextTextStars')), String(kept.exercises.MP_TextText.stars),
      'the stars kept by the platform are the game\'s again');
    checkCalls(await page2.evaluate(() => window.hostCalls));
    await fresh.close();
  } finally {
    await browser.close();
    server.close();
  }
  return pkg;
}

const cases = {
  // A run-time that throws on one call and refuses another: each is logged with the call and its
  // value, the exercise plays to its end, and the rest is still told and committed.
  async 'scorm12-faults'(o) {
    makePackage(o, 'package', ['--format', 'scorm12', '--scenes', 'MP_TextText']);
    const server = await host(o, o.work);
    const browser = await h.launch(path.join(o.work, 'profile'));
    try {
      const page = await browser.newPage();
      page.consoleLines = [];
      page.on('console', (m) => page.consoleLines.push(`${m.type()}: ${m.text()}`));
      await page.setViewport({ width: 1280, height: 720 });
      await page.goto(server.url + 'host.html');
      await page.evaluate(() => {
        window.hostFaults = { throwOn: 'cmi.core.score.raw', spoil: 'cmi.core.lesson_status' };
      });
      const frame = await launchIn(page, '1.2', { core: { student_name: 'Π, Α' } }, 'package/index.html');
      await h.waitForScene(frame, 'MP_TextText');
      await playTextText(page, frame);
      await h.waitFor(page, 'the commit after the exercise', () => window.hostCalls.some((c) => c.call === 'LMSCommit'));
      const problems = await frame.evaluate(() => window.askisiScorm.problems);
      assert.ok(problems.some((p) => /^LMSSetValue\("cmi\.core\.score\.raw", "\d+"\) threw: the platform is down$/.test(p)),
        problems.join('\n'));
      assert.ok(problems.some((p) => /^LMSSetValue\("cmi\.core\.lesson_status", "passed"\) gave error 405/.test(p)),
        problems.join('\n'));
      assert.ok(page.consoleLines.some((l) => /askisi: LMSSetValue\("cmi\.core\.score\.raw"/.test(l)), 'logged');
      const cmi = await cmiOf(page);
      assert.equal(cmi.core.score.max, '100', 'the calls after the failed ones were made');
      assert.ok(cmi.suspend_data.length > 0);
    } finally {
      await browser.close();
      server.close();
    }
  },

  async 'scorm12-exercise'(o) {
    await playAndRelaunch(o, { version: '1.2', args: ['--format', 'scorm12', '--scenes', 'MP_TextText'] });
  },
  async 'scorm2004-exercise'(o) {
    await playAndRelaunch(o, { version: '2004', args: ['--format', 'scorm2004', '--scenes', 'MP_TextText', '--mastery', '75'] });
  },
  async 'scorm12-menu'(o) {
    await playAndRelaunch(o, { version: '1.2', args: ['--format', 'scorm12', '--menu'], startFromMenu: true });
  },

  // Every format: the manifest well-formed and holding every file, every name ASCII, the zip whole.
  async 'package-files'(o) {
    const made = [
      ['scorm12-one', ['--format', 'scorm12', '--scenes', 'MP_TextText']],
      ['scorm2004-two', ['--format', 'scorm2004', '--scenes', 'MP_TextText,MP_PictureWord', '--title', 'Δύο & <ασκήσεις>']],
      ['scorm2004-menu', ['--format', 'scorm2004', '--menu']],
      ['zip-menu', ['--format', 'zip', '--menu']],
    ];
    const sizes = {};
    for (const [name, args] of made) {
      const { zip, dir } = makePackage(o, name, args);
      execFileSync('unzip', ['-tq', zip]);
      const names = zipNames(zip);
      for (const n of names) assert.match(n, /^[\x20-\x7e]+$/, `${name}: ${n} is not ASCII`);
      assert.ok(names.includes('index.html'), `${name}: index.html at the root`);
      assert.ok(!names.includes('sw.js'), `${name}: no service worker`);
      sizes[name] = fs.statSync(path.join(dir, 'askisi.data')).size;
      // The page checks what it loads against the package's own list of digests.
      const list = JSON.parse(fs.readFileSync(path.join(dir, 'askisi-files.json'), 'utf8'));
      assert.deepEqual(Object.keys(list.files).sort(),
        names.filter((n) => n !== 'imsmanifest.xml' && n !== 'askisi-files.json').sort(), `${name}: the list`);
      for (const [file, want] of Object.entries(list.files)) {
        const bytes = fs.readFileSync(path.join(dir, file));
        assert.equal(want.size, bytes.length, `${name}: ${file}`);
        assert.equal(want.sha256, crypto.createHash('sha256').update(bytes).digest('hex'), `${name}: ${file}`);
      }
      const manifest = path.join(dir, 'imsmanifest.xml');
      if (name.startsWith('zip')) {
        assert.ok(!names.includes('imsmanifest.xml'), 'a plain zip has no manifest');
        continue;
      }
      execFileSync('xmllint', ['--noout', manifest]);
      const xml = fs.readFileSync(manifest, 'utf8');
      const listed = [...xml.matchAll(/<file href="([^"]+)"\/>/g)].map((m) => m[1]);
      assert.deepEqual(listed.sort(), names.filter((n) => n !== 'imsmanifest.xml').sort(), `${name}: every file listed`);
      assert.equal((xml.match(/<organization /g) || []).length, 1, 'one organization');
      if (name.startsWith('scorm12')) {
        assert.match(xml, /<schemaversion>1\.2<\/schemaversion>/);
        assert.match(xml, /xmlns="http:\/\/www\.imsproject\.org\/xsd\/imscp_rootv1p1p2"/);
        assert.match(xml, /adlcp:scormtype="sco"/);
        assert.match(xml, /<adlcp:masteryscore>80<\/adlcp:masteryscore>/);
      } else {
        assert.match(xml, /<schemaversion>2004 4th Edition<\/schemaversion>/);
        assert.match(xml, /xmlns="http:\/\/www\.imsglobal\.org\/xsd\/imscp_v1p1"/);
        assert.match(xml, /adlcp:scormType="sco"/);
      }
      const items = (xml.match(/<item /g) || []).length;
      assert.equal(items, name === 'scorm2004-two' ? 2 : 1, `${name}: items`);
      if (name === 'scorm2004-two') {
        assert.match(xml, /parameters="\?start=MP_PictureWord"/);
        assert.match(xml, /<title>Δύο &amp; &lt;ασκήσεις&gt;<\/title>/);
      }
    }
    // Only what the chosen scenes need: one exercise carries less than the whole menu.
    assert.ok(sizes['scorm12-one'] < sizes['scorm2004-menu'], `content ${JSON.stringify(sizes)}`);
    // The same choices make the same bytes.
    const again = makePackage(o, 'scorm12-again', ['--format', 'scorm12', '--scenes', 'MP_TextText']);
    assert.ok(fs.readFileSync(again.zip).equals(fs.readFileSync(path.join(o.work, 'scorm12-one.zip'))),
      'a second run makes the same zip');
  },
};

h.runCase(cases, h.caseOptions('node lms.js CASE --web BUILD_WEB_DIR --work SCRATCH_DIR --askisi EXE', ['web', 'work', 'askisi']));
