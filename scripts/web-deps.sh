#!/usr/bin/env bash
# Builds the C libraries the web build links (SDL2, SDL2_image, FreeType, SDL2_ttf, SDL2_mixer, SQLite,
# libhyphen, zlib, libqrencode)
# as static WebAssembly libraries from Debian's own source packages, with Debian's emscripten.
#
#   scripts/web-deps.sh [BUILD_DIR]     default build-web; the libraries land in BUILD_DIR/deps/prefix
#
# BUILD_DIR/deps is a link into a cache outside every build folder, so `make clean` and CI, which remove
# build folders, keep the libraries: ${ASKISI_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/askisi/web-deps}
# holds one folder per key, the key being made of the Debian source versions, emscripten's version, the
# flags and this script itself, so a new source version or flag builds into a folder of its own. A lock
# on the folder lets two builds run at once: the second waits, then finds the libraries made. A
# BUILD_DIR/deps that already exists (a folder of its own, or a link someone made) is used as it is.
#
# Each library is fetched with `apt-get source` (the deb-src entry comes from scripts/web-sources.sh),
# unpacked with Debian's patches applied, configured with emcmake and installed into the prefix. A stamp
# per library records its source version and the flags it was built with, so a second run only checks
# the stamps and takes well under a second. Nothing here downloads from anywhere but Debian's mirror:
# emscripten's "ports" are never used.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-web}
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# One set of flags for every library: optimised for size (the download is what a phone waits for; SQLite
# alone is 969 KB of code at -O2 and 524 KB at -Oz),
# no threads. A change here changes every stamp, so the libraries are rebuilt to match.
opt_flags=${ASKISI_WEB_DEPS_CFLAGS:--Oz}
flags_id="emcc-$(emcc -dumpversion 2>/dev/null || echo unknown) $opt_flags"
sources=(libsdl2 freetype libsdl2-image libsdl2-ttf libsdl2-mixer sqlite3 hyphen zlib qrencode)

# The cache folder for these sources and flags: the newest source version apt knows of each (what
# `apt-get source` fetches), else the version installed for the desktop build.
cache_key() {
  local pkg v
  for pkg in "${sources[@]}"; do
    v=$(apt-cache showsrc --only-source "$pkg" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)
    echo "$pkg=${v:-unknown}"
  done
  echo "$flags_id"
  echo "nlohmann-json3-dev=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev 2>/dev/null || echo none)"
  cat "$0"
}
if [ ! -e "$build/deps" ] && [ ! -L "$build/deps" ]; then
  cache=${ASKISI_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/askisi/web-deps}
  key=$(cache_key | sha256sum | cut -c1-16)
  mkdir -p "$cache/$key"
  ln -sfn "$cache/$key" "$build/deps"
fi
# The folder's own path, not the link's: the pkg-config files name it, and other build folders share it.
deps=$(cd "$build/deps" && pwd -P)
src=$deps/src
work=$deps/work
prefix=$deps/prefix
exec 9>"$deps/.lock"
if ! flock -n 9; then
  echo "web-deps: another build is making the libraries in $deps; waiting for it" >&2
  flock 9
fi

# shellcheck source=scripts/web-env.sh
source "$root/scripts/web-env.sh" "$build"

log() { echo "web-deps: $*" >&2; }
fail() {
  echo "web-deps: error: $*" >&2
  exit 1
}

command -v emcmake >/dev/null || fail "emcmake not found: install Debian's emscripten (scripts/install-deps.sh)"
command -v dpkg-source >/dev/null || fail "dpkg-source not found: install dpkg-dev (scripts/install-deps.sh)"

# fetch PACKAGE: unpacks Debian's source package PACKAGE under $src once and prints its directory.
# apt-get source picks the newest version the machine's deb-src lists know, patches applied.
fetch() {
  local pkg=$1 dir
  dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-[0-9]*" 2>/dev/null | sort | tail -1)
  if [ -z "$dir" ]; then
    mkdir -p "$src"
    log "apt-get source $pkg"
    if ! (cd "$src" && apt-get source -qq "$pkg" >"$src/$pkg.log" 2>&1); then
      cat "$src/$pkg.log" >&2
      fail "apt-get source $pkg failed; is there a deb-src entry? (run scripts/web-sources.sh as root)"
    fi
    dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -1)
    [ -n "$dir" ] || fail "apt-get source $pkg left no $pkg-* folder in $src"
  fi
  echo "$dir"
}

# fetch_upstream PACKAGE: as fetch, for a package whose Debian part carries no patches to the library:
# when the mirror has the upstream tarball but not the Debian part, the tarball apt-get source left
# is unpacked as it is.
fetch_upstream() {
  local pkg=$1 dir tarball
  dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-[0-9]*" 2>/dev/null | sort | tail -1)
  if [ -z "$dir" ]; then
    mkdir -p "$src"
    log "apt-get source $pkg"
    if ! (cd "$src" && apt-get source -qq "$pkg" >"$src/$pkg.log" 2>&1); then
      tarball=$(find "$src" -maxdepth 1 -name "${pkg}_*.orig.tar.*" | sort | tail -1)
      if [ -z "$tarball" ]; then
        cat "$src/$pkg.log" >&2
        fail "apt-get source $pkg failed; is there a deb-src entry? (run scripts/web-sources.sh as root)"
      fi
      log "$pkg: Debian's part was not fetched; unpacking $(basename "$tarball")"
      tar -xf "$tarball" -C "$src"
    fi
    dir=$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -1)
    [ -n "$dir" ] || fail "apt-get source $pkg left no $pkg-* folder in $src"
  fi
  echo "$dir"
}

# stamp_ok NAME ID: true when NAME was built with exactly ID (its source folder and the flags). The
# prefix's own path is left out of a stamp, so the same libraries reached by another path (a work
# tree linking this folder) are not built again.
stamp_id() { printf '%s' "${1//"$prefix"/PREFIX}"; }
stamp_ok() { [ -f "$deps/stamps/$1" ] && [ "$(cat "$deps/stamps/$1")" = "$(stamp_id "$2")" ]; }
stamp_write() {
  mkdir -p "$deps/stamps"
  stamp_id "$2" >"$deps/stamps/$1"
  echo >>"$deps/stamps/$1"
}

# cmake_lib NAME SOURCE_DIR CMAKE_ARGS...: configure, build and install one CMake project into $prefix.
cmake_lib() {
  local name=$1 dir=$2
  shift 2
  local id
  id="$(basename "$dir") $flags_id $*"
  if stamp_ok "$name" "$id"; then
    return 0
  fi
  log "building $name from $(basename "$dir")"
  local t0=$SECONDS
  rm -rf "${work:?}/$name"
  mkdir -p "$work/$name"
  if ! {
    emcmake cmake -S "$dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS_RELEASE="$opt_flags -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$opt_flags -DNDEBUG" \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
      -DBUILD_SHARED_LIBS=OFF "$@" &&
      ninja -C "$work/$name" -j"$jobs" &&
      ninja -C "$work/$name" install
  } >"$work/$name.log" 2>&1; then
    tail -40 "$work/$name.log" >&2
    fail "$name did not build (whole log: $work/$name.log)"
  fi
  stamp_write "$name" "$id"
  log "$name done in $((SECONDS - t0)) s"
}

t_start=$SECONDS
mkdir -p "$prefix"

sdl_dir=$(fetch libsdl2)
# The emscripten backends: video on a canvas through WebGL, audio through Web Audio, no threads (the
# game runs on the page's main thread), no shared library.
cmake_lib sdl2 "$sdl_dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
  -DSDL_THREADS=OFF -DSDL2_DISABLE_SDL2MAIN=ON

# zlib (the exercise links are deflated, their checksum catching a changed letter; FreeType's gzip
# support uses it too, instead of a copy of its own whose symbols would clash): its CMake build wants
# Windows resource files that Debian's source leaves out, so its C files are compiled here.
zlib_dir=$(fetch zlib)
zlib_id="$(basename "$zlib_dir") $flags_id"
if ! stamp_ok zlib "$zlib_id"; then
  log "building zlib from $(basename "$zlib_dir")"
  rm -rf "$work/zlib"
  mkdir -p "$work/zlib" "$prefix/lib/pkgconfig" "$prefix/include"
  zlib_objs=()
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
    trees uncompr zutil; do
    # shellcheck disable=SC2086
    emcc $opt_flags -DNDEBUG -DHAVE_UNISTD_H -c "$zlib_dir/$c.c" -o "$work/zlib/$c.o" >>"$work/zlib.log" 2>&1 ||
      fail "emcc could not compile zlib's $c.c (log: $work/zlib.log)"
    zlib_objs+=("$work/zlib/$c.o")
  done
  rm -f "$prefix/lib/libz.a"
  emar rcs "$prefix/lib/libz.a" "${zlib_objs[@]}"
  cp "$zlib_dir/zlib.h" "$zlib_dir/zconf.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/zlib.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: zlib
Description: zlib for WebAssembly, built from Debian's $(basename "$zlib_dir")
Version: $(basename "$zlib_dir" | sed -E 's/^zlib-([0-9.]*[0-9]).*/\1/')
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
PC
  stamp_write zlib "$zlib_id"
fi

freetype_dir=$(fetch freetype)
cmake_lib freetype "$freetype_dir" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

sdl_cmake=(-DSDL2_DIR="$prefix/lib/cmake/SDL2")

image_dir=$(fetch libsdl2-image)
# PNG (the game's pictures) through the built-in stb_image, so no libpng; the other formats stay out.
cmake_lib sdl2_image "$image_dir" "${sdl_cmake[@]}" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF

ttf_dir=$(fetch libsdl2-ttf)
cmake_lib sdl2_ttf "$ttf_dir" "${sdl_cmake[@]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

mixer_dir=$(fetch libsdl2-mixer)
# WAV built in, OGG through the built-in stb_vorbis; nothing that needs another library.
cmake_lib sdl2_mixer "$mixer_dir" "${sdl_cmake[@]}" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_WAVE=ON

# SQLite: Debian's source is the full tree; its own build makes the one-file amalgamation (a host
# tool step with tclsh and the host compiler), which emcc then compiles.
sqlite_dir=$(fetch sqlite3)
sqlite_flags="-DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
-DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE"
sqlite_id="$(basename "$sqlite_dir") $flags_id $sqlite_flags"
if ! stamp_ok sqlite "$sqlite_id"; then
  log "building sqlite from $(basename "$sqlite_dir")"
  t0=$SECONDS
  command -v tclsh >/dev/null || fail "tclsh not found: install tcl (scripts/install-deps.sh)"
  rm -rf "$work/sqlite"
  mkdir -p "$work/sqlite"
  # The amalgamation is made by the host build (tclsh and cc), so the host compiler is asked for here.
  if ! (cd "$work/sqlite" && env -u CC -u CXX "$sqlite_dir/configure" --disable-tcl --disable-readline \
    >"$work/sqlite.log" 2>&1 && make -j"$jobs" sqlite3.c >>"$work/sqlite.log" 2>&1); then
    tail -40 "$work/sqlite.log" >&2
    fail "the SQLite amalgamation was not made (whole log: $work/sqlite.log)"
  fi
  # shellcheck disable=SC2086
  emcc $opt_flags $sqlite_flags -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o" >>"$work/sqlite.log" 2>&1 ||
    fail "emcc could not compile sqlite3.c (log: $work/sqlite.log)"
  mkdir -p "$prefix/lib" "$prefix/include" "$prefix/lib/pkgconfig"
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
  cp "$work/sqlite/sqlite3.h" "$work/sqlite/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
    cp "$work/sqlite/sqlite3.h" "$prefix/include/"
  stamp_write sqlite "$sqlite_id"
  log "sqlite done in $((SECONDS - t0)) s"
fi

# libhyphen (long Greek words broken at syllables): two C files and a header, compiled with emcc.
hyphen_dir=$(fetch hyphen)
hyphen_id="$(basename "$hyphen_dir") $flags_id"
if ! stamp_ok hyphen "$hyphen_id"; then
  log "building hyphen from $(basename "$hyphen_dir")"
  rm -rf "$work/hyphen"
  mkdir -p "$work/hyphen" "$prefix/lib" "$prefix/include"
  for c in hyphen hnjalloc; do
    # shellcheck disable=SC2086
    emcc $opt_flags -DNDEBUG -c "$hyphen_dir/$c.c" -o "$work/hyphen/$c.o" >>"$work/hyphen.log" 2>&1 ||
      fail "emcc could not compile $c.c (log: $work/hyphen.log)"
  done
  rm -f "$prefix/lib/libhyphen.a"
  emar rcs "$prefix/lib/libhyphen.a" "$work/hyphen/hyphen.o" "$work/hyphen/hnjalloc.o"
  cp "$hyphen_dir/hyphen.h" "$prefix/include/"
  stamp_write hyphen "$hyphen_id"
fi

# libqrencode (the share and results codes): the library alone, no tools, no PNG, no threads.
qrencode_dir=$(fetch_upstream qrencode)
cmake_lib qrencode "$qrencode_dir" -DWITH_TOOLS=OFF -DWITH_TESTS=OFF -DWITHOUT_PNG=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON

# nlohmann/json is headers only: Debian's package is copied into the prefix with its CMake files (which
# find the headers relative to themselves), so the wasm build never looks into the host's /usr/include.
json_id="$(dpkg-query -W -f='${Version}' nlohmann-json3-dev 2>/dev/null || echo none)"
if ! stamp_ok nlohmann_json "$json_id"; then
  [ -d /usr/include/nlohmann ] && [ -d /usr/share/cmake/nlohmann_json ] ||
    fail "nlohmann-json3-dev is not installed (scripts/install-deps.sh)"
  rm -rf "$prefix/include/nlohmann" "$prefix/share/cmake/nlohmann_json"
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  stamp_write nlohmann_json "$json_id"
fi

# The satellite libraries' CMake builds write no pkg-config files for emscripten; the game's CMake
# finds them through pkg-config, so they are written here. Static libraries: SDL2_ttf names FreeType.
write_pc() {
  local name=$1 dir=$2 libs=$3 version
  version=$(basename "$dir" | sed -E 's/^[^0-9]*-([0-9][0-9.]*).*/\1/')
  cat >"$prefix/lib/pkgconfig/$name.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $name
Description: $name for WebAssembly, built from Debian's $(basename "$dir")
Version: $version
Requires: sdl2
Libs: -L\${libdir} $libs
Cflags: -I\${includedir}/SDL2
PC
}
write_pc SDL2_image "$image_dir" -lSDL2_image
write_pc SDL2_ttf "$ttf_dir" "-lSDL2_ttf -lfreetype -lz"
write_pc SDL2_mixer "$mixer_dir" -lSDL2_mixer

for lib in libSDL2.a libSDL2_image.a libSDL2_ttf.a libSDL2_mixer.a libfreetype.a libsqlite3.a libhyphen.a libz.a \
  libqrencode.a; do
  [ -f "$prefix/lib/$lib" ] || fail "$prefix/lib/$lib is missing after the build"
done
log "libraries ready in $prefix ($((SECONDS - t_start)) s)"
