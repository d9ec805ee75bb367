#!/usr/bin/env bash
# Builds the browser version into BUILD_DIR (default build-web/): the wasm libraries from Debian's
# sources (scripts/web-deps.sh, cached), then the game with emcmake + Ninja. The page is then
# BUILD_DIR/index.html beside askisi.js, askisi.wasm and askisi.data, ready for any static server;
# BUILD_DIR/askisi-node.js is the same program for node (`node askisi-node.js run ...`).
#   scripts/web-build.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-web}
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
t0=$SECONDS

bash "$root/scripts/web-deps.sh" "$build"
# shellcheck source=scripts/web-env.sh
source "$root/scripts/web-env.sh" "$build"

# The game is held to the same warnings as the desktop build: clang's -Wall -Wextra, as errors.
# The configure arguments are kept beside the build, so a change to them configures again.
configure_args=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DASKISI_WERROR=ON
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

# The service worker lists every file of the page and carries a digest of them all as its
# version, so a browser that has the game keeps it until a build changes something.
page_files=(index.html askisi-scorm.js askisi-page.js askisi-page.css askisi.js askisi.wasm askisi.data askisi.webmanifest)
for f in "$icons"/*.png; do page_files+=("icons/$(basename "$f")"); done
# The sounds the page fetches on first use (scripts/web-sounds.py): the worker keeps them too.
while IFS= read -r -d '' f; do page_files+=("${f#"$build"/}"); done < <(cd "$build" && find content -type f -print0 | sort -z | sed -z 's|^|'"$build"'/|')
version=$(cd "$build" && cat "${page_files[@]}" "$root/web/sw.js.in" | sha256sum | cut -c1-16)
list="'./'"
for f in "${page_files[@]}"; do list+=", '$f'"; done
sed -e "s|@ASKISI_WEB_VERSION@|$version|" -e "s|@ASKISI_WEB_FILES@|$list|" "$root/web/sw.js.in" >"$build/sw.js.new"
if cmp -s "$build/sw.js.new" "$build/sw.js"; then rm "$build/sw.js.new"; else mv "$build/sw.js.new" "$build/sw.js"; fi
echo "web-build: $build ready in $((SECONDS - t0)) s (serve it with: make serve-web)"
