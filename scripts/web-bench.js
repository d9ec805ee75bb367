#!/usr/bin/env node
// The browser version's figures, measured in Debian's chromium headless at 1280x720 with the
// software GL (swiftshader), each figure the median of ROUNDS rounds (default 5) with its spread,
// the rounds interleaved (every page of a round before the next round) so that a busy machine
// weighs on each alike:
//   - first frame: from navigation start to the first presented frame (askisi's own mark; the peer's
//     first love.draw; the DOM page's first frame with its web font), on loopback and through a throttled
//     link (chromium's own network emulation, 8 Mbit/s down and up, 20 ms latency), with the bytes
//     received before it (every response finished by then, as sent on the wire);
//   - per-frame work: the time inside the frame callback (emscripten's main loop iteration), median
//     and p99 over FRAMES frames, or the frames that came in 10 s when the loop rests while nothing
//     moves (headless chromium caps animation frames at 60 Hz, so the work is measured, not the rate);
//   - download sizes of askisi.wasm + askisi.js (raw, gzip -9, brotli) and of the content package.
// Every page is served by scripts/web-serve.py with compressed copies beside its files (the build
// writes askisi's; the peer's and the DOM page's are written here the same way), as deployed.
// Pages: the shipped menu, the peer benchmark's load of 16 and 1000 buttons
// (../shared/peers/askisi-scenes.py, packed for the page), a plain HTML page of the same 16
// buttons, and (one round each) every shipped scene for the 60 fps check. The desktop build's own
// benchmarks (bench_player, bench_render) run beside it when they are built.
// With --peer love, the peer engine's web build runs the same load beside it: LOVE 11.4 as love.js
// 11.4.1 from npm (its single-threaded "compatibility" build, as askisi has no threads either), on a
// copy of ../shared/peers/love-ui whose N and frame count are defaults and whose font is packed in.
//   node scripts/web-bench.js --web build-web [--askisi build/app/askisi] [--rounds 5] [--frames 300]
//                             [--peer love] [--peers DIR] [--mbit 8] [--only 'start menu,16 buttons'] [--scenes 0]
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('../tests/web/harness');

const repo = path.resolve(__dirname, '..');
const args = process.argv.slice(2);
const opt = { web: 'build-web', rounds: '5', frames: '300', askisi: '', peer: '', only: '', mbit: '8', scenes: '1', peers: '' };
for (let i = 0; i < args.length; i += 2) opt[args[i].replace(/^--/, '')] = args[i + 1];
const web = path.resolve(opt.web);
const rounds = Number(opt.rounds);
// The peers' folder: --peers, else ../shared/peers beside the checkout (or beside a work tree's
// folder of work trees).
const peersDir = opt.peers ? path.resolve(opt.peers)
  : [path.resolve(repo, '..', 'shared', 'peers'), path.resolve(repo, '..', '..', 'shared', 'peers')].find((d) => fs.existsSync(d)) ||
    path.resolve(repo, '..', 'shared', 'peers');
const frames = Number(opt.frames);

function sizes() {
  const size = (f) => fs.statSync(path.join(web, f)).size;
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(web, f)), { level: 9 }).length;
  const br = (f) => {
    const bytes = fs.readFileSync(path.join(web, f));
    return zlib.brotliCompressSync(bytes, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }).length;
  };
  return {
    wasmJs: size('askisi.wasm') + size('askisi.js'),
    wasmJsGz: gz('askisi.wasm') + gz('askisi.js'),
    wasmJsBr: br('askisi.wasm') + br('askisi.js'),
    data: size('askisi.data'),
    dataGz: gz('askisi.data'),
    dataBr: br('askisi.data'),
  };
}

// The peers' scenes for 16 and 1000 buttons, packed as one extra content package for the page.
function peerPackage(work) {
  const maker = path.join(peersDir, 'askisi-scenes.py');
  if (!fs.existsSync(maker)) return null;
  const out = path.join(work, 'peers');
  fs.rmSync(out, { recursive: true, force: true });
  execFileSync('python3', [maker, out, '16', '1000'], { cwd: repo, stdio: 'pipe' });
  const folders = fs.readdirSync(out).filter((d) => d.startsWith('content-col-'));
  const packer = '/usr/share/emscripten/tools/file_packager.py';
  const preload = folders.flatMap((d) => ['--preload', `${path.join(out, d)}@/perf/${d}`]);
  execFileSync('python3', [packer, path.join(web, 'bench-peers.data'), ...preload,
    `--js-output=${path.join(web, 'bench-peers.js')}`], { cwd: web, stdio: 'pipe' });
  return folders.map((d) => {
    const scene = fs.readdirSync(path.join(out, d, 'perf'))[0].replace(/\.scene\.json$/, '');
    return { name: `${d.replace('content-col-', '')} buttons`, query: `?package=bench-peers&content=/perf/${d}&start=${scene}` };
  });
}

// The peer's pages for 16 and 1000 buttons: love.js from npm into the bench folder, a .love per size.
function lovePages(work) {
  const peerSrc = path.join(peersDir, 'love-ui');
  if (!fs.existsSync(path.join(peerSrc, 'main.lua'))) return null;
  const dir = path.join(work, 'love');
  const cli = path.join(dir, 'node_modules', 'love.js', 'index.js');
  if (!fs.existsSync(cli)) {
    fs.mkdirSync(dir, { recursive: true });
    fs.writeFileSync(path.join(dir, 'package.json'), '{"private": true}\n');
    execFileSync('npm', ['install', '--no-audit', '--no-fund', '--loglevel=error', 'love.js@11.4.1'], { cwd: dir, stdio: 'pipe' });
  }
  const font = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
  const pages = [];
  for (const n of [16, 1000]) {
    const game = path.join(dir, `game-${n}`);
    fs.rmSync(game, { recursive: true, force: true });
    fs.mkdirSync(game, { recursive: true });
    let main = fs.readFileSync(path.join(peerSrc, 'main.lua'), 'utf8');
    main = main.replace(/^local N, FRAMES = \d+, \d+/m, `local N, FRAMES = ${n}, 1000000000`);
    main = main.replace(/love\.graphics\.newFont\(love\.filesystem\.newFileData\(.*?\), 20\)/, 'love.graphics.newFont("DejaVuSans.ttf", 20)');
    main = main.replace(/^function love\.draw\(\)/m, 'function love.draw()\n  if not BENCH_DRAWN then BENCH_DRAWN = true; print("bench-first-frame") end');
    fs.writeFileSync(path.join(game, 'main.lua'), main);
    // love.js stops with "null function" when the audio modules are switched off, so the copy keeps
    // them on (the load plays no sound either way).
    const conf = fs.readFileSync(path.join(peerSrc, 'conf.lua'), 'utf8').split('\n').filter((l) => !/t\.modules\./.test(l));
    fs.writeFileSync(path.join(game, 'conf.lua'), conf.join('\n'));
    fs.copyFileSync(font, path.join(game, 'DejaVuSans.ttf'));
    const love = path.join(dir, `game-${n}.love`);
    execFileSync('python3', ['-c', 'import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], "w") as z:\n  for f in sys.argv[2:]: z.write(f, f.split("/")[-1])',
      love, ...['main.lua', 'conf.lua', 'DejaVuSans.ttf'].map((f) => path.join(game, f))]);
    const out = path.join(dir, `page-${n}`);
    fs.rmSync(out, { recursive: true, force: true });
    execFileSync('node', [cli, '-t', 'peer', '-c', love, out], { cwd: dir, stdio: 'pipe' });
    pages.push({ name: `${n} buttons`, dir: out });
  }
  return pages;
}

function shippedScenes() {
  const found = [];
  const walk = (dir) => {
    for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
      const p = path.join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else if (e.name.endsWith('.scene.json')) found.push(e.name.replace(/\.scene\.json$/, ''));
    }
  };
  walk(path.join(repo, 'content'));
  return found.sort();
}

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const p99 = (v) => [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.floor(v.length * 0.99))];

// Compressed copies beside every file of a peer's page, as the build writes askisi's.
function compressCopies(dir) {
  for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
    const f = path.join(dir, e.name);
    if (e.isDirectory()) compressCopies(f);
    else if (!/\.(br|gz|png|ogg)$/.test(e.name)) {
      const bytes = fs.readFileSync(f);
      fs.writeFileSync(f + '.gz', zlib.gzipSync(bytes, { level: 9 }));
      fs.writeFileSync(f + '.br', zlib.brotliCompressSync(bytes, {
        params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
      }));
    }
  }
}

// The same 16 buttons as plain HTML: the peer's layout, labels and timer bar, the text in the
// page's own cut DejaVu Sans as a web font (the bytes askisi needs for its text too). Its first
// frame is the animation frame after the font is there, the first that shows the labels.
function domPage(work) {
  const dir = path.join(work, 'dom');
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const font = [path.join(web, 'cmake', 'page-fonts', 'DejaVuSans.ttf'), '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf']
    .find((f) => fs.existsSync(f));
  fs.copyFileSync(font, path.join(dir, 'DejaVuSans.ttf'));
  const words = ['μήλο', 'σπίτι', 'γάτα', 'σκύλος', 'ήλιος', 'νερό', 'βιβλίο', 'δέντρο'];
  const n = 16;
  const cols = Math.max(1, Math.floor(Math.sqrt((n * 16) / 9)));
  let buttons = '';
  for (let i = 0; i < n; i++) {
    const c = i % cols, r = Math.floor(i / cols);
    buttons += `<button style="left:${10 + c * (1260 / cols)}px;top:${60 + r * 40}px;width:${1240 / cols - 6}px">` +
      `${words[i % words.length]} ${i + 1}</button>\n`;
  }
  fs.writeFileSync(path.join(dir, 'index.html'), `<!doctype html>
<html lang="el"><head><meta charset="utf-8"><title>16 κουμπιά</title>
<style>
@font-face { font-family: "DejaVu Sans Page"; src: url(DejaVuSans.ttf); font-display: block; }
body { margin: 0; background: #26334d; font: 20px "DejaVu Sans Page"; }
#bar { position: absolute; left: 10px; top: 10px; width: 600px; height: 30px; background: #33cc4d; }
button { position: absolute; height: 34px; font: inherit; text-align: left; padding: 0 6px;
  background: #f2f2f2; border: 1px solid #1a1a1a; }
button:hover { background: #ffe680; }
</style></head><body><div id="bar"></div>
${buttons}<script>
document.fonts.load('20px "DejaVu Sans Page"').then(function () {
  requestAnimationFrame(function () { window.benchFirstFrame = performance.now(); });
});
</script></body></html>
`);
  compressCopies(dir);
  return dir;
}

// Opens `url` in a fresh context and waits for its first frame, through a throttled link when
// `mbit` is given; measures the work of `frames` frames (or what 10 s bring) when `work` is set.
async function measure(browser, url, kind, { mbit = 0, work = false } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // The peer says when it drew its first frame through print, which reaches console.log.
  await page.evaluateOnNewDocument(() => {
    const log = console.log.bind(console);
    console.log = (...a) => {
      if (a[0] === 'bench-first-frame' && window.benchFirstFrame === undefined) window.benchFirstFrame = performance.now();
      log(...a);
    };
  });
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(`${m.type()}: ${m.text()}`));
  page.on('pageerror', (e) => page.consoleLines.push(`pageerror: ${e.stack}`));
  await page.setViewport({ width: 1280, height: 720 });
  if (mbit) {
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    const bytesPerSecond = (mbit * 1e6) / 8;
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 20, downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond,
    });
  }
  await page.goto(url);
  if (kind === 'love' || kind === 'dom') {
    await page.waitForFunction(() => window.benchFirstFrame !== undefined, { timeout: 120000 });
  } else {
    await h.waitForFirstFrame(page);
  }
  const first = await page.evaluate((k) => {
    const at = k === 'askisi' ? window.askisiPage.firstFrameAt : window.benchFirstFrame;
    const sent = (e) => e.encodedBodySize || e.transferSize || 0;
    let bytes = 0;
    for (const e of performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource')))
      if (e.responseEnd <= at) bytes += sent(e);
    return { at, bytes };
  }, kind);
  let spent = [];
  if (work) {
    spent = await page.evaluate(
      (n) =>
        new Promise((resolve) => {
          const got = [];
          let t0 = 0;
          const done = () => {
            Module.preMainLoop = Module.postMainLoop = null;
            resolve(got);
          };
          setTimeout(done, 10000);
          Module.preMainLoop = () => {
            t0 = performance.now();
          };
          Module.postMainLoop = () => {
            got.push(performance.now() - t0);
            if (got.length >= n) done();
          };
        }),
      frames
    );
  }
  await context.close();
  return { first: first.at, bytes: first.bytes, work: spent };
}

// An exercise opened on a warm cache: a first visit in a fresh context installs the service worker
// with the whole build; a second page opens the farm topic's screen from it, and a finger taps its
// first exercise. The time runs from the tap to the end of the first frame that shows the exercise
// with none of its files still on their way (the button's own 0.2 s before it loads included).
async function openWarm(browser, base) {
  const context = await browser.createBrowserContext();
  try {
    let page = await context.newPage();
    await page.setViewport({ width: 1280, height: 720, hasTouch: true });
    page.consoleLines = [];
    await page.goto(base);
    await h.waitForFirstFrame(page);
    await page.waitForFunction(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      if (!reg || !reg.active) return false;
      for (const n of await caches.keys()) if (await (await caches.open(n)).match('.askisi-complete')) return true;
      return false;
    }, { timeout: 120000, polling: 200 });
    await page.close();
    page = await context.newPage();
    await page.setViewport({ width: 1280, height: 720, hasTouch: true });
    page.consoleLines = [];
    page.on('console', (m) => page.consoleLines.push(`${m.type()}: ${m.text()}`));
    await page.goto(`${base}?start=TP_Farm`);
    await h.waitForFirstFrame(page);
    await h.waitFor(page, 'the farm topic with its pictures', () =>
      !Object.entries(Module.askisiSounds.files).some(([name, f]) => f.state === 'downloading' && name.includes('/pictures/')));
    const c = await h.centerOf(page, 'Canvas/Buttons/MP_FarmWords');
    const started = page.evaluate(
      () =>
        new Promise((resolve) => {
          let tapped = null;
          document.addEventListener('touchstart', () => {
            if (tapped === null) tapped = performance.now();
          }, { capture: true });
          Module.postMainLoop = () => {
            if (tapped === null) return;
            const at = performance.now();
            const scene = JSON.parse(UTF8ToString(Module._askisi_web_state())).scene;
            const waiting = Object.entries(Module.askisiSounds.files).some(
              ([name, f]) => f.state === 'downloading' && name.includes('/pictures/'));
            if (scene === 'MP_FarmWords' && !waiting) {
              Module.postMainLoop = null;
              resolve(at - tapped);
            }
          };
        })
    );
    await page.touchscreen.tap(c.x, c.y);
    return await started;
  } finally {
    await context.close();
  }
}

const spread = (v, digits = 0) =>
  v.length ? `${median(v).toFixed(digits)} (${Math.min(...v).toFixed(digits)}-${Math.max(...v).toFixed(digits)})` : '-';

(async () => {
  const work = path.join(web, 'bench');
  fs.mkdirSync(work, { recursive: true });
  const peers = peerPackage(work);
  if (!peers) console.log('bench-web: ../shared/peers/askisi-scenes.py not found; the 16 and 1000 button scenes are left out');
  for (const f of ['bench-peers.js', 'bench-peers.data']) if (fs.existsSync(path.join(web, f))) {
    const bytes = fs.readFileSync(path.join(web, f));
    fs.writeFileSync(path.join(web, f + '.br'), zlib.brotliCompressSync(bytes));
    fs.writeFileSync(path.join(web, f + '.gz'), zlib.gzipSync(bytes, { level: 9 }));
  }
  const peerPages = opt.peer === 'love' ? lovePages(work) : null;
  if (opt.peer === 'love' && !peerPages) console.log('bench-web: ../shared/peers/love-ui not found; no peer');
  for (const p of peerPages || []) compressCopies(p.dir);
  const dom = domPage(work);

  const servers = [];
  const serve = async (dir) => {
    const s = await h.serveBuilt(dir);
    servers.push(s);
    return s.url;
  };
  const askisi = await serve(web);
  const mbit = Number(opt.mbit);
  const runs = [{ row: 'start menu', who: 'askisi', url: `${askisi}?no-offline`, kind: 'askisi', work: true }];
  for (const p of peers || [])
    runs.push({ row: p.name, who: 'askisi', url: `${askisi}${p.query}&no-offline`, kind: 'askisi', work: true });
  for (const p of peerPages || []) runs.push({ row: p.name, who: 'love.js', url: await serve(p.dir), kind: 'love', work: true });
  const domUrl = await serve(dom);
  runs.push({ row: '16 buttons', who: 'DOM page', url: domUrl, kind: 'dom' });
  if (mbit > 0) {
    for (const r of runs.filter((r) => r.row === 'start menu' || r.row === '16 buttons'))
      runs.push({ ...r, row: `${r.row} at ${mbit} Mbit/s`, mbit, work: false });
  }
  runs.push({ row: 'an exercise opened, warm cache', who: 'askisi', url: askisi, kind: 'open' });
  const keep = opt.only ? opt.only.split(',') : null;
  const chosen = keep ? runs.filter((r) => keep.some((k) => r.row.startsWith(k))) : runs;

  const browser = await h.launch(path.join(work, 'profile'), ['--use-gl=angle', '--window-size=1280,720']);
  const results = new Map(chosen.map((r) => [`${r.row}|${r.who}`, { first: [], bytes: [], work: [], workMedians: [] }]));
  const scenes = [];
  try {
    for (let round = 0; round < rounds; round++) {
      for (const r of chosen) {
        const m = r.kind === 'open' ? { first: await openWarm(browser, r.url), bytes: 0, work: [] } : await measure(browser, r.url, r.kind, r);
        const res = results.get(`${r.row}|${r.who}`);
        res.first.push(m.first);
        res.bytes.push(m.bytes / 1024);
        res.work.push(...m.work);
        if (m.work.length) res.workMedians.push(median(m.work));
        console.log(`round ${round + 1} ${r.row} (${r.who}): first frame ${m.first.toFixed(0)} ms, ` +
          `${(m.bytes / 1024).toFixed(0)} KB before it` + (m.work.length ? `, work median ${median(m.work).toFixed(2)} ms` : ''));
      }
    }
    // Every shipped scene, for the 60 fps check.
    const sceneRounds = Number(opt.scenes);
    for (const s of sceneRounds > 0 && !keep ? shippedScenes().filter((n) => n !== 'CS_StartMenu') : []) {
      const res = { name: s, first: [], work: [] };
      for (let i = 0; i < sceneRounds; i++) {
        const m = await measure(browser, `${askisi}?start=${s}&no-offline`, 'askisi', { work: true });
        res.first.push(m.first);
        res.work.push(...m.work);
      }
      scenes.push(res);
    }
  } finally {
    await browser.close();
    for (const s of servers) s.close();
  }

  const who = ['askisi', 'love.js', 'DOM page'];
  const rows = [...new Set(chosen.map((r) => r.row))];
  const cell = (row, w, f) => {
    const res = results.get(`${row}|${w}`);
    return res ? f(res) : '-';
  };
  const ratio = (row, w, f) => {
    const a = results.get(`${row}|askisi`);
    const b = results.get(`${row}|${w}`);
    return a && b && f(a).length && f(b).length ? (median(f(a)) / median(f(b))).toFixed(2) : '-';
  };
  const pad = (t, n) => String(t).padEnd(n);
  const width = 50;
  console.log(`\n== askisi, love.js and a DOM page in chromium (headless, swiftshader, 1280x720): median of ${rounds} interleaved rounds (min-max)`);
  console.log(pad('', width) + who.map((w) => pad(w, 24)).join('') + 'askisi/love.js  askisi/DOM');
  for (const row of rows) {
    const line = (label, f, digits) =>
      console.log(pad(label, width) + who.map((w) => pad(cell(row, w, (r) => spread(f(r), digits)), 24)).join('') +
        pad(ratio(row, 'love.js', f), 16) + ratio(row, 'DOM page', f));
    line(row.startsWith('an exercise') ? 'exercise opened, warm cache: tap to frame (ms)' : `first frame, ${row} (ms)`, (r) => r.first, 0);
    if (row.includes('Mbit/s')) line(`  received before it (KB)`, (r) => r.bytes, 0);
    if ([...results.keys()].some((k) => k.startsWith(`${row}|`) && results.get(k).workMedians.length)) {
      line(`  work per frame, median (ms)`, (r) => r.workMedians, 2);
      console.log(pad(`  work per frame, p99 of all frames (ms)`, width) +
        who.map((w) => pad(cell(row, w, (r) => (r.work.length ? p99(r.work).toFixed(2) : '-')), 24)).join(''));
    }
  }

  const z = sizes();
  if (peerPages) {
    const d = peerPages[0].dir;
    const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(d, f)), { level: 9 }).length;
    const raw = (f) => fs.statSync(path.join(d, f)).size;
    const loveGz = gz('love.wasm') + gz('love.js');
    console.log(`love.js download: love.wasm + love.js ${((raw('love.wasm') + raw('love.js')) / 1024).toFixed(0)} KB raw, ` +
      `${(loveGz / 1024).toFixed(0)} KB gzip -9; askisi/love.js ${(z.wasmJsGz / loveGz).toFixed(2)}`);
  }
  console.log(`download: askisi.wasm + askisi.js ${(z.wasmJs / 1024).toFixed(0)} KB raw, ${(z.wasmJsGz / 1024).toFixed(0)} KB gzip -9, ` +
    `${(z.wasmJsBr / 1024).toFixed(0)} KB brotli; content package askisi.data ${(z.data / 1024).toFixed(0)} KB raw, ` +
    `${(z.dataGz / 1024).toFixed(0)} KB gzip -9, ${(z.dataBr / 1024).toFixed(0)} KB brotli`);

  if (scenes.length) {
    console.log('\n== every shipped scene (askisi)');
    console.log('scene'.padEnd(26) + 'first frame ms'.padEnd(20) + 'work/frame median   p99');
    for (const s of scenes)
      console.log(s.name.padEnd(26) + spread(s.first).padEnd(20) +
        `${s.work.length ? median(s.work).toFixed(2) : '-'} ms ${s.work.length ? p99(s.work).toFixed(2) : '-'} ms`);
    const busiest = scenes.reduce((a, b) => (median(b.work) > median(a.work) ? b : a));
    console.log(`busiest shipped scene by work per frame: ${busiest.name}`);
    const over = scenes.filter((s) => s.work.length && p99(s.work) > 16.7);
    console.log(over.length ? `over 16.7 ms at p99 (below 60 fps): ${over.map((s) => s.name).join(', ')}` : 'every shipped scene within 16.7 ms per frame at p99 (60 fps)');
  }

  // The desktop build's own figures, from its benchmarks, when built (make bench builds them).
  const benchDir = opt.askisi ? path.resolve(path.dirname(opt.askisi), '..', 'bench') : '';
  for (const b of ['bench_player', 'bench_render']) {
    const exe = benchDir && path.join(benchDir, b);
    if (!exe || !fs.existsSync(exe)) {
      console.log(`desktop: ${b} not built (make bench builds it)`);
      continue;
    }
    console.log(`\n== desktop: ${b}`);
    try {
      console.log(execFileSync(exe, ['--benchmark_min_time=0.5'], { cwd: repo, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }));
    } catch (e) {
      console.log(`${b} failed: ${e.message.split('\n')[0]}`);
    }
  }
})().catch((e) => {
  console.error(`bench-web: ${e.stack || e}`);
  process.exit(1);
});
