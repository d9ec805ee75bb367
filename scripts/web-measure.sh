#!/usr/bin/env bash
# The page's weight and its start, measured on a web build:
#   - bytes of askisi.wasm, askisi.js and askisi.data as they are, and as a server sends them
#     compressed: gzip -9 and brotli at quality 11 (node's zlib);
#   - the time from navigation to the menu's first frame in Debian's headless chromium, and the bytes
#     the page had received by then (every response finished before the first frame, as sent:
#     compressed when the server compressed it), served by the
#     browser tests' own server (tests/web/harness.js) on loopback, each start in a fresh browser
#     context (nothing cached), median and range of RUNS starts (default 5), the builds' starts taken
#     in turn so that a busy machine weighs on each alike. With THROTTLE=MBIT a server of its
#     own sends the files gzip-compressed, as a web server does, through one link of that many
#     megabits a second shared by every request (the service worker's too) with 20 ms before each
#     answer, the way a school's connection may be.
#   [RUNS=N] [THROTTLE=MBIT] scripts/web-measure.sh [BUILD_WEB_DIR...]     default build-web
# Several folders (a build before and after a change) are measured side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- "$root/build-web"
dirs=()
for d in "$@"; do dirs+=("$(cd "$d" && pwd)"); done
exec node - "$root" "${RUNS:-5}" "${THROTTLE:-}" "${dirs[@]}" <<'JS'
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const [root, runsText, throttle, ...webs] = process.argv.slice(2);
const h = require(path.join(root, 'tests/web/harness'));
const runs = Number(runsText);

const kb = (n) => (n / 1024).toFixed(0).padStart(6) + ' KB';
for (const web of webs) {
  let total = [0, 0, 0];
  console.log(`${web}\nfile            raw        gzip -9    brotli 11`);
  for (const f of ['askisi.wasm', 'askisi.js', 'askisi.data']) {
    const bytes = fs.readFileSync(path.join(web, f));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    const br = zlib.brotliCompressSync(bytes, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }).length;
    total = [total[0] + bytes.length, total[1] + gz, total[2] + br];
    console.log(`${f.padEnd(12)} ${kb(bytes.length)}  ${kb(gz)}  ${kb(br)}`);
  }
  console.log(`${'all three'.padEnd(12)} ${kb(total[0])}  ${kb(total[1])}  ${kb(total[2])}`);
  // The files a build fetches on first use (sounds, pictures, fonts), beside the page rather than
  // in its package; their compressed copies are left out.
  const later = path.join(web, 'content');
  if (fs.existsSync(later)) {
    let sounds = [0, 0, 0, 0];
    const walk = (dir) => {
      for (const e of fs.readdirSync(dir, { withFileTypes: true })) {
        const p = path.join(dir, e.name);
        if (e.isDirectory()) walk(p);
        else if (!/\.(br|gz)$/.test(e.name)) {
          const bytes = fs.readFileSync(p);
          sounds = [sounds[0] + 1, sounds[1] + bytes.length, sounds[2] + zlib.gzipSync(bytes, { level: 9 }).length,
            sounds[3] + zlib.brotliCompressSync(bytes).length];
        }
      }
    };
    walk(later);
    console.log(`${(sounds[0] + ' files').padEnd(12)} ${kb(sounds[1])}  ${kb(sounds[2])}  ${kb(sounds[3])}   (fetched on first use)`);
  }
}

// The throttled server: every file gzip-compressed once, every answer's bytes paced through one
// shared link.
function pacedServer(web, mbit) {
  const http = require('http');
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
    '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
  const packed = new Map();
  let linkFreeAt = 0;
  const send = (res, bytes) => {
    let at = 0;
    const next = () => {
      if (at >= bytes.length) return res.end();
      const n = Math.min(16384, bytes.length - at);
      const now = Date.now();
      const start = Math.max(now, linkFreeAt);
      linkFreeAt = start + (n * 8) / (mbit * 1000);
      setTimeout(() => {
        res.write(bytes.subarray(at, at + n));
        at += n;
        next();
      }, start - now);
    };
    next();
  };
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    if (name === '/') name = '/index.html';
    const file = path.join(web, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    if (!packed.has(file)) {
      try {
        packed.set(file, zlib.gzipSync(fs.readFileSync(file), { level: 6 }));
      } catch (e) {
        packed.set(file, null);
      }
    }
    const body = packed.get(file);
    setTimeout(() => {
      if (!body) {
        res.writeHead(404);
        return res.end();
      }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Encoding': 'gzip', 'Cache-Control': 'no-cache' });
      send(res, body);
    }, 20);
  });
  return new Promise((resolve) =>
    server.listen(0, '127.0.0.1', () => {
      server.url = `http://127.0.0.1:${server.address().port}/`;
      resolve(server);
    }));
}

async function firstFrames(browser, web) {
  const server = throttle ? await pacedServer(web, Number(throttle)) : await h.serve(web);
  try {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.consoleLines = [];
    page.on('console', (m) => page.consoleLines.push(`${m.type()}: ${m.text()}`));
    await page.setViewport({ width: 1280, height: 720 });
    await page.goto(server.url);
    await h.waitForFirstFrame(page);
    const t = await page.evaluate(() => {
      const at = window.askisiPage.firstFrameAt;
      const sent = (e) => e.encodedBodySize || e.transferSize || 0;
      let bytes = 0;
      for (const e of performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource')))
        if (e.responseEnd <= at) bytes += sent(e);
      return { at, bytes };
    });
    await context.close();
    return t;
  } finally {
    server.close();
  }
}

(async () => {
  const browser = await h.launch(path.join(webs[0], 'measure-profile'), ['--use-gl=angle', '--window-size=1280,720']);
  const times = webs.map(() => []);
  try {
    for (let i = 0; i < runs; i++)
      for (let w = 0; w < webs.length; w++) times[w].push(await firstFrames(browser, webs[w]));
  } finally {
    await browser.close();
  }
  webs.forEach((web, w) => {
    const ms = times[w].map((t) => t.at);
    const sorted = [...ms].sort((a, b) => a - b);
    const bytes = times[w].map((t) => t.bytes).sort((a, b) => a - b);
    console.log(`${web}: first frame${throttle ? ` at ${throttle} Mbit/s, gzip` : ''}: median ` +
      `${sorted[Math.floor(runs / 2)].toFixed(0)} ms (${sorted[0].toFixed(0)}-${sorted[runs - 1].toFixed(0)} ms; ` +
      `${ms.map((t) => t.toFixed(0)).join(', ')}); received before it: ${kb(bytes[Math.floor(runs / 2)]).trim()}`);
  });
})().catch((e) => {
  console.error(`web-measure: ${e.stack || e}`);
  process.exit(1);
});
JS
