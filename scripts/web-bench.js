#!/usr/bin/env node
// The browser version's figures, measured in Debian's chromium headless at 1280x720 with the
// software GL (swiftshader), rounds interleaved scene by scene:
//   - first frame: from navigation start to the game's first presented frame (the page's own mark);
//   - per-frame work: the time inside the frame callback (emscripten's main loop iteration), median
//     and p99 over FRAMES frames (headless chromium caps animation frames at 60 Hz, so the work is
//     measured, not the rate);
//   - download sizes of askisi.wasm + askisi.js (raw and gzip -9) and of the content package.
// Scenes: the shipped menu and every shipped scene (the busiest is named), and the peer benchmark's
// load of 16 and 1000 buttons (../shared/peers/askisi-scenes.py, packed for the page). The desktop
// build's own benchmarks (bench_player, bench_render) run beside it when they are built.
// With --peer love, the peer engine's web build runs the same load beside it: LOVE 11.4 as love.js
// 11.4.1 from npm (its single-threaded "compatibility" build, as askisi has no threads either), on a
// copy of ../shared/peers/love-ui whose N and frame count are defaults and whose font is packed in.
//   node scripts/web-bench.js --web build-web [--askisi build/app/askisi] [--rounds 3] [--frames 300]
//                             [--peer love] [--only 'menu,16 buttons,1000 buttons']
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('../tests/web/harness');

const repo = path.resolve(__dirname, '..');
const args = process.argv.slice(2);
const opt = { web: 'build-web', rounds: '3', frames: '300', askisi: '', peer: '', only: '' };
for (let i = 0; i < args.length; i += 2) opt[args[i].replace(/^--/, '')] = args[i + 1];
const web = path.resolve(opt.web);
const rounds = Number(opt.rounds);
const frames = Number(opt.frames);

function sizes() {
  const size = (f) => fs.statSync(path.join(web, f)).size;
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(web, f)), { level: 9 }).length;
  return {
    wasmJs: size('askisi.wasm') + size('askisi.js'),
    wasmJsGz: gz('askisi.wasm') + gz('askisi.js'),
    data: size('askisi.data'),
    dataGz: gz('askisi.data'),
  };
}

// The peers' scenes for 16 and 1000 buttons, packed as one extra content package for the page.
function peerPackage(work) {
  const maker = path.resolve(repo, '..', 'shared', 'peers', 'askisi-scenes.py');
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
  const peerSrc = path.resolve(repo, '..', 'shared', 'peers', 'love-ui');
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

const results_peer = new Map();
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const p99 = (v) => [...v].sort((a, b) => a - b)[Math.min(v.length - 1, Math.floor(v.length * 0.99))];

async function measure(browser, url, love = false) {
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
  await page.goto(url);
  let first;
  if (love) {
    await page.waitForFunction(() => window.benchFirstFrame !== undefined, { timeout: 60000 });
    first = await page.evaluate(() => window.benchFirstFrame);
  } else {
    await h.waitForFirstFrame(page);
    first = await page.evaluate(() => window.askisiPage.firstFrameAt);
  }
  const work = await page.evaluate(
    (n) =>
      new Promise((resolve) => {
        const spent = [];
        let t0 = 0;
        Module.preMainLoop = () => {
          t0 = performance.now();
        };
        Module.postMainLoop = () => {
          spent.push(performance.now() - t0);
          if (spent.length >= n) {
            Module.preMainLoop = Module.postMainLoop = null;
            resolve(spent);
          }
        };
      }),
    frames
  );
  await context.close();
  return { first, work };
}

(async () => {
  const work = path.join(web, 'bench');
  fs.mkdirSync(work, { recursive: true });
  const scenes = [{ name: 'menu', query: '' }];
  const peers = peerPackage(work);
  if (peers) scenes.push(...peers);
  else console.log('bench-web: ../shared/peers/askisi-scenes.py not found; the 16 and 1000 button scenes are left out');
  for (const s of shippedScenes()) if (s !== 'CS_StartMenu') scenes.push({ name: s, query: `?start=${s}` });

  const peerPages = opt.peer === 'love' ? lovePages(work) : null;
  if (opt.peer === 'love' && !peerPages) console.log('bench-web: ../shared/peers/love-ui not found; no peer');
  const peerServers = new Map();
  for (const p of peerPages || []) {
    peerServers.set(p.name, await h.serve(p.dir));
    results_peer.set(p.name, { first: [], work: [] });
  }
  if (opt.only) {
    const keep = opt.only.split(',');
    scenes.splice(0, scenes.length, ...scenes.filter((s) => keep.includes(s.name)));
  }
  const server = await h.serve(web);
  const browser = await h.launch(path.join(work, 'profile'), ['--use-gl=angle', '--window-size=1280,720']);
  const results = new Map(scenes.map((s) => [s.name, { first: [], work: [] }]));
  try {
    for (let r = 0; r < rounds; r++) {
      for (const s of scenes) {
        const m = await measure(browser, server.url + (s.query ? `${s.query}&no-offline` : '?no-offline'));
        const res = results.get(s.name);
        res.first.push(m.first);
        res.work.push(...m.work);
        console.log(`round ${r + 1} ${s.name}: first frame ${m.first.toFixed(0)} ms, work median ${median(m.work).toFixed(2)} ms`);
        if (peerServers.has(s.name)) {
          const pm = await measure(browser, peerServers.get(s.name).url, true);
          results_peer.get(s.name).first.push(pm.first);
          results_peer.get(s.name).work.push(...pm.work);
          console.log(`round ${r + 1} ${s.name} (love.js): first frame ${pm.first.toFixed(0)} ms, work median ${median(pm.work).toFixed(2)} ms`);
        }
      }
    }
  } finally {
    await browser.close();
    server.close();
    for (const p of peerServers.values()) p.close();
  }

  const z = sizes();
  console.log('\n== askisi in chromium (headless, swiftshader, 1280x720)');
  console.log('scene'.padEnd(26) + 'first frame ms (min..max)'.padEnd(28) + 'work/frame median   p99');
  let busiest = null;
  for (const s of scenes) {
    const res = results.get(s.name);
    const line = `${Math.min(...res.first).toFixed(0)}..${Math.max(...res.first).toFixed(0)}`;
    console.log(s.name.padEnd(26) + line.padEnd(28) + `${median(res.work).toFixed(2).padStart(8)} ms ${p99(res.work).toFixed(2).padStart(7)} ms`);
    if (!s.name.includes('buttons') && (!busiest || median(res.work) > median(results.get(busiest).work))) busiest = s.name;
  }
  console.log(`busiest shipped scene by work per frame: ${busiest}`);
  for (const [name, res] of results_peer) {
    const a = results.get(name);
    console.log(`${(name + ' love.js').padEnd(26)}${`${Math.min(...res.first).toFixed(0)}..${Math.max(...res.first).toFixed(0)}`.padEnd(28)}` +
      `${median(res.work).toFixed(2).padStart(8)} ms ${p99(res.work).toFixed(2).padStart(7)} ms` +
      `   askisi/love: first frame ${(median(a.first) / median(res.first)).toFixed(2)}, work ${(median(a.work) / median(res.work)).toFixed(2)}`);
  }
  if (peerPages) {
    const d = peerPages[0].dir;
    const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(d, f)), { level: 9 }).length;
    const raw = (f) => fs.statSync(path.join(d, f)).size;
    console.log(`love.js download: love.wasm + love.js ${((raw('love.wasm') + raw('love.js')) / 1e6).toFixed(2)} MB raw, ` +
      `${((gz('love.wasm') + gz('love.js')) / 1e6).toFixed(2)} MB gzip -9`);
  }
  console.log(`download: askisi.wasm + askisi.js ${(z.wasmJs / 1e6).toFixed(2)} MB raw, ${(z.wasmJsGz / 1e6).toFixed(2)} MB gzip -9;` +
    ` content package askisi.data ${(z.data / 1e6).toFixed(2)} MB raw, ${(z.dataGz / 1e6).toFixed(2)} MB gzip -9`);
  const over = scenes.filter((s) => !s.name.includes('buttons') && p99(results.get(s.name).work) > 16.7);
  console.log(over.length ? `over 16.7 ms at p99 (below 60 fps): ${over.map((s) => s.name).join(', ')}` : 'every shipped scene within 16.7 ms per frame at p99 (60 fps)');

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
