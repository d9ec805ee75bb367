#!/usr/bin/env bash
# Builds the browser version into BUILD_DIR (default build-web/): the wasm libraries from Debian's
# sources (scripts/web-deps.sh, cached), then the game with emcmake + Ninja. The page is then
# BUILD_DIR/index.html beside askisi.js, askisi.wasm and askisi.data, ready for any static server;
# BUILD_DIR/askisi-node.js is the same program for node (`node askisi-node.js run ...`).
#   scripts/web-build.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The page's file list with the SHA-256 digest and size of every file (askisi-files.json, which the
# page checks the game's files against), and the service worker (sw.js from web/sw.js.in) carrying
# the same list and, as its version, a digest of it: a browser keeps a build until one changes, and
# keeps one only when every file it fetched matched. `web-build.sh --seal DIR` does this step alone
# for a folder that is already built.
seal() {
  local dir=$1
  local files=(index.html askisi-scorm.js askisi-a11y.js askisi-page.js askisi-page.css askisi.js askisi.wasm askisi.data askisi.webmanifest)
  local f
  # The studio page, its picture library and the game page's opening of exercise links and files.
  for f in studio.html askisi-studio.js askisi-studio.css askisi-exercises.js askisi-pictures.json; do
    [ -f "$dir/$f" ] && files+=("$f")
  done
  for f in "$dir"/icons/*.png; do files+=("icons/$(basename "$f")"); done
  for f in askisi-qr-reader.js jsQR.js; do [ -f "$dir/$f" ] && files+=("$f"); done
  # The sounds the page fetches on first use (scripts/web-sounds.py): the worker keeps them too.
  while IFS= read -r -d '' f; do files+=("$f"); done < <(cd "$dir" && find content -type f ! -name "*.br" ! -name "*.gz" -print0 | sort -z)
  (cd "$dir" && python3 - "$root/web/sw.js.in" "${files[@]}") <<'PY'
import hashlib, json, os, sys
template, names = sys.argv[1], sys.argv[2:]
files = {}
for name in names:
    with open(name, 'rb') as f:
        data = f.read()
    files[name] = {'sha256': hashlib.sha256(data).hexdigest(), 'size': len(data)}
listed = json.dumps(files, ensure_ascii=False, sort_keys=True, indent=1)
with open(template, encoding='utf-8') as f:
    worker = f.read()
version = hashlib.sha256((listed + worker).encode()).hexdigest()[:16]
manifest = json.dumps({'version': version, 'files': files}, ensure_ascii=False, sort_keys=True, indent=1) + '\n'
# The worker keeps the list itself too, so a page it serves reads the list of the build it serves.
kept = dict(files)
kept['askisi-files.json'] = {'sha256': hashlib.sha256(manifest.encode()).hexdigest(), 'size': len(manifest.encode())}
outputs = {
    'askisi-files.json': manifest,
    'sw.js': worker.replace('@ASKISI_WEB_VERSION@', version).replace(
        '@ASKISI_WEB_FILES@', json.dumps(kept, ensure_ascii=False, sort_keys=True, indent=1)),
}
for out, text in outputs.items():
    old = open(out, encoding='utf-8').read() if os.path.exists(out) else None
    if old != text:
        with open(out + '.new', 'w', encoding='utf-8') as f:
            f.write(text)
        os.replace(out + '.new', out)
PY
}

# Beside every file of the page, its brotli (quality 11) and gzip (-9) copies, FILE.br and FILE.gz,
# for a server to send as they are when the browser accepts them (scripts/web-serve.py does, as
# `make serve-web`): a server compressing as it sends uses a quicker, weaker setting, and brotli at
# 11 is a fifth smaller than gzip on the wasm. A copy is made again only when its file is newer, and
# left out where it would not save a tenth (pictures, Ogg sounds); copies whose file is gone go too.
compress() {
  local dir=$1
  command -v brotli >/dev/null || {
    echo "web-build: brotli not found: install it (scripts/install-deps.sh)" >&2
    exit 1
  }
  (cd "$dir" && JOBS=$jobs python3 - sw.js askisi-files.json) <<'PY'
import concurrent.futures, gzip, json, os, subprocess, sys
names = sorted(set(json.load(open('askisi-files.json', encoding='utf-8'))['files']) | set(sys.argv[1:]))

def pack(name, ending):
    copy = name + ending
    if os.path.exists(copy) and os.path.getmtime(copy) >= os.path.getmtime(name):
        return
    with open(name, 'rb') as f:
        data = f.read()
    if ending == '.gz':
        packed = gzip.compress(data, compresslevel=9, mtime=0)
    else:
        # The sounds come one by one after the first frame: quality 9 is ten times quicker there
        # and within a few per cent of 11.
        quality = '9' if name.endswith('.wav') else '11'
        packed = subprocess.run(['brotli', '-c', '-q', quality, name], check=True, stdout=subprocess.PIPE).stdout
    if len(packed) > 0.9 * len(data):
        if os.path.exists(copy):
            os.remove(copy)
        return
    with open(copy + '.new', 'wb') as f:
        f.write(packed)
    os.replace(copy + '.new', copy)

with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, int(os.environ.get('JOBS', '2')))) as pool:
    work = [pool.submit(pack, n, e) for n in names if not n.endswith(('.png', '.ogg')) for e in ('.br', '.gz')]
    for w in work:
        w.result()
# Only where the page's files are: the folder itself and content/ (the build's own folders hold
# compressed files of other tools).
kept = set(names)
found = [f for f in os.listdir('.') if os.path.isfile(f)]
for folder, _, files in os.walk('content'):
    found += [os.path.join(folder, f) for f in files]
for path in found:
    if path.endswith(('.br', '.gz')) and path[:-3] not in kept:
        os.remove(path)
PY
}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if [ "${1:-}" = --seal ]; then
  seal "$(cd "$2" && pwd)"
  compress "$(cd "$2" && pwd)"
  exit 0
fi
build=${1:-$root/build-web}
mkdir -p "$build"
build=$(cd "$build" && pwd)
t0=$SECONDS

bash "$root/scripts/web-deps.sh" "$build"
# shellcheck source=scripts/web-env.sh
source "$root/scripts/web-env.sh" "$build"

# The game is held to the same warnings as the desktop build: clang's -Wall -Wextra, as errors.
# The configure arguments are kept beside the build, so a change to them configures again.
# The game's code is compiled for size and linked as one (link-time optimisation: code of one
# library that another never calls goes, and small functions are inlined across them); wasm-opt
# runs at -Oz too. Against -O2 that takes the wasm from 1582 to 1425 KB gzipped (1199 to 1093 KB
# brotli); -Oz alone gives 1440, -Os 1454, -O2 with LTO 1604 (it inlines more). Every scene still
# draws well within a frame (docs/web.md).
configure_args=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-Oz -flto -DNDEBUG"
  -DCMAKE_EXE_LINKER_FLAGS="-flto" -DASKISI_WERROR=ON
  -DASKISI_WEB_PREFIX="$build/deps/prefix" -DASKISI_WEB_OUT="$build")
configure_id=$(printf '%s\n' "${configure_args[@]}")
if [ ! -f "$build/cmake/build.ninja" ] || [ "$(cat "$build/cmake/askisi-configure-args" 2>/dev/null)" != "$configure_id" ]; then
  emcmake cmake -S "$root" -B "$build/cmake" "${configure_args[@]}" >"$build/configure.log" 2>&1 || {
    cat "$build/configure.log" >&2
    rm -f "$build/cmake/build.ninja"
    echo "web-build: configuring failed (log: $build/configure.log)" >&2
    exit 1
  }
  echo "$configure_id" >"$build/cmake/askisi-configure-args"
fi
ninja -C "$build/cmake" -j"$jobs" askisi askisi-node askisi-page

# The app's icons, drawn by the picture scripts (again only when a script changed).
icons=$build/icons
if [ ! -f "$icons/icon-512.png" ] || [ "$root/scripts/web-icons.py" -nt "$icons/icon-512.png" ] ||
  [ "$root/scripts/make-pictures.py" -nt "$icons/icon-512.png" ]; then
  python3 "$root/scripts/web-icons.py" "$icons"
fi

# The teacher's reader of results codes decodes them with jsQR, which npm installs in tests/web
# (never kept in git): copied beside the page; without it the reader says it cannot read codes.
jsqr=$root/tests/web/node_modules/jsqr/dist/jsQR.js
if [ -f "$jsqr" ] && ! cmp -s "$jsqr" "$build/jsQR.js"; then cp "$jsqr" "$build/jsQR.js"; fi

python3 "$root/scripts/studio-pictures.py" "$root/content" "$build/askisi-pictures.json"

seal "$build"
compress "$build"
echo "web-build: $build ready in $((SECONDS - t0)) s (serve it with: make serve-web)"
