#!/usr/bin/env bash
# Runs the WebAssembly build of askisi under node, on the machine's own files:
#   scripts/web-node.sh [--build BUILD_DIR] run --content content --start CS_StartMenu --script FILE
# The same arguments as the desktop program. node's built-in fetch cannot load a local .wasm the way
# this emscripten's loader asks for it, so it is turned off and the loader reads the file instead.
set -euo pipefail
build=${ASKISI_WEB_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build-web}
if [ "${1:-}" = "--build" ]; then
  build=$2
  shift 2
fi
if [ ! -f "$build/askisi-node.js" ]; then
  echo "web-node: $build/askisi-node.js is missing; build it with: make web" >&2
  exit 2
fi
fetch_flag=()
if node --no-experimental-fetch -e 0 >/dev/null 2>&1; then fetch_flag=(--no-experimental-fetch); fi
exec node "${fetch_flag[@]}" "$build/askisi-node.js" "$@"
