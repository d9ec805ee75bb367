#!/usr/bin/env bash
# Sourced by the web scripts: the environment Debian's emscripten needs here.
#   source scripts/web-env.sh BUILD_DIR
# emscripten's JavaScript tools load acorn and friends from Debian's node module folder; Debian's own
# node searches it, a node from elsewhere does not, so it is named explicitly.
_askisi_web_build=${1:?web-env.sh needs the build folder}
mkdir -p "$_askisi_web_build"
_askisi_web_build=$(cd "$_askisi_web_build" && pwd)
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Debian ships emscripten's system libraries prebuilt in a read-only, frozen cache. A library variant
# that it lacks would have to be built into the cache, so the build works on its own writable copy
# (made once, inside the build folder) with the freeze lifted. This emscripten takes the variable's
# text as the setting, and any non-empty text (even "0") is true: the empty text is what lifts it.
_askisi_em_system_cache=/usr/share/emscripten/cache
export EM_CACHE=$_askisi_web_build/deps/emcache
export EM_FROZEN_CACHE=
if [ ! -f "$EM_CACHE/.askisi-copied" ]; then
  rm -rf "$EM_CACHE"
  mkdir -p "$(dirname "$EM_CACHE")"
  cp -a "$_askisi_em_system_cache" "$EM_CACHE"
  touch "$EM_CACHE/.askisi-copied"
fi
unset _askisi_web_build _askisi_em_system_cache
