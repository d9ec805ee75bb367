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

# Warnings are not errors here: the desktop build (gcc, -Werror) is where the code's warnings are
# held to zero, and a warning that only clang gives must not keep the page from being built.
if [ ! -f "$build/cmake/build.ninja" ]; then
  emcmake cmake -S "$root" -B "$build/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DASKISI_WERROR=OFF \
    -DASKISI_WEB_PREFIX="$build/deps/prefix" -DASKISI_WEB_OUT="$build" >"$build/configure.log" 2>&1 || {
    cat "$build/configure.log" >&2
    rm -f "$build/cmake/build.ninja"
    echo "web-build: configuring failed (log: $build/configure.log)" >&2
    exit 1
  }
fi
ninja -C "$build/cmake" -j"$jobs" askisi askisi-node askisi-page
echo "web-build: $build ready in $((SECONDS - t0)) s (serve it with: make serve-web)"
