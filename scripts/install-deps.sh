#!/usr/bin/env bash
# Installs every Debian package that building, testing, fuzzing and running askisi needs.
# Cheap when everything is already there: only dpkg-query runs, apt is touched only for what is missing.
#
#   scripts/install-deps.sh           install what is missing (as root, or through non-interactive sudo)
#   scripts/install-deps.sh --check   only report; exit 1 when something is missing
#   scripts/install-deps.sh --list    print the package list, one a line
set -euo pipefail

packages=(
  # toolchain and build
  build-essential cmake ninja-build pkg-config git
  # clang for the fuzz build; libclang-rt-14-dev ships libclang_rt.fuzzer and the sanitizer runtimes,
  # llvm-14 ships llvm-symbolizer so sanitizer and fuzzer reports show file:line
  clang libclang-rt-14-dev llvm-14 clang-format
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # the system calls of whole-file writes (flushed before the rename, the folder after) seen by strace
  strace
  # libraries the engine links
  nlohmann-json3-dev libsqlite3-dev sqlite3
  # askisi package: zips for school platforms (libzip; OpenSSL for the files' SHA-256 digests), and
  # xmllint and unzip for the tests of their manifests and names
  libzip-dev libssl-dev libxml2-utils unzip
  # results sent to a learning record store: HTTP for the desktop game
  libcurl4-openssl-dev
  # exercise links (zlib's deflate) and QR codes for sharing and for results (libqrencode; PNG
  # files of them on the desktop with libpng)
  zlib1g-dev libqrencode-dev libpng-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  # Greek syllable breaks for long words in labels: the library and Debian's Greek patterns
  libhyphen-dev hyphen-el
  # content: the fonts (DejaVu; for the settings' font choice OpenDyslexic, Latin only, and Gentium
  # Plus, a reading font with Greek), spoken words, effect sounds
  fonts-dejavu-core fonts-opendyslexic fonts-sil-gentiumplus espeak-ng sox
  # display tests: a virtual X server, and tools that drive and inspect windows
  xvfb xauth xdotool x11-utils x11-xserver-utils
  # the web build (make web): emscripten, and what building Debian's sources for it takes (apt-get
  # source unpacks with dpkg-source; SQLite's one-file source is made with tclsh); node runs the
  # wasm runner and the browser tests, which drive Debian's chromium; the page's fonts are cut
  # down to the characters it shows with fonttools' pyftsubset; brotli writes the page's
  # compressed copies beside its files
  emscripten dpkg-dev tcl python3 nodejs chromium fonttools brotli
  # the scene-file schema test validates every shipped scene as an editor would
  python3-jsonschema
)

mode=install
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  --list) printf '%s\n' "${packages[@]}"; exit 0 ;;
  -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "install-deps: unknown option '$1' (try --help)" >&2; exit 2 ;;
esac

# Packages dpkg knows as fully installed ("ii"); one dpkg-query call for the whole list keeps this fast.
# dpkg-query fails when it has never heard of one of them, which only means that one is missing.
missing_packages() {
  local installed
  installed=$({ dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true; } \
    | awk '$2 == "ii" { print $1 }')
  local p
  for p in "${packages[@]}"; do
    grep -qxF "$p" <<<"$installed" || echo "$p"
  done
}

# The web build's remaining needs, after the packages: npm (Debian's package, unless the node that is
# installed brings its own), deb-src entries for apt-get source, and the browser tests' npm packages
# exactly as tests/web/package-lock.json pins them (puppeteer-core only; it downloads no browser).
web_extras() {
  local root
  root=$(cd "$(dirname "$0")/.." && pwd)
  if ! command -v npm >/dev/null 2>&1; then
    if [ "$mode" = check ]; then
      echo "install-deps: missing: npm" && return 1
    fi
    "${apt[@]}" install -y -qq --no-install-recommends npm
  fi
  if ! bash "$root/scripts/web-sources.sh" --check 2>/dev/null; then
    [ "$mode" = check ] && echo "install-deps: missing: deb-src entries (scripts/web-sources.sh)" && return 1
    "${as_root[@]}" bash "$root/scripts/web-sources.sh"
  fi
  local lock=$root/tests/web/package-lock.json stamp=$root/tests/web/node_modules/.askisi-lock
  if [ ! -f "$stamp" ] || ! cmp -s "$lock" "$stamp"; then
    [ "$mode" = check ] && echo "install-deps: missing: the npm packages of tests/web (npm ci)" && return 1
    (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    cp "$lock" "$stamp"
  fi
}

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  as_root=()
fi
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o Acquire::Retries=3 -o Dpkg::Use-Pty=0)

mapfile -t missing < <(missing_packages)
if [ "${#missing[@]}" -eq 0 ]; then
  web_extras || exit 1
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: missing: ${missing[*]}"
if [ "$mode" = check ]; then
  exit 1
fi

if [ "$(id -u)" -ne 0 ] && [ "${#as_root[@]}" -eq 0 ]; then
  echo "install-deps: not root and no password-less sudo; run:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

# The lists on a fresh machine may be absent or old, so refresh them before every install.
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"

mapfile -t still_missing < <(missing_packages)
if [ "${#still_missing[@]}" -ne 0 ]; then
  echo "install-deps: still missing after apt-get install: ${still_missing[*]}" >&2
  exit 1
fi
web_extras
echo "install-deps: installed ${missing[*]}"
