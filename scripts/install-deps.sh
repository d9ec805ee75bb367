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
  # libraries the engine links
  nlohmann-json3-dev libsqlite3-dev sqlite3
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  # Greek syllable breaks for long words in labels: the library and Debian's Greek patterns
  libhyphen-dev hyphen-el
  # content: the font, spoken words, effect sounds
  fonts-dejavu-core espeak-ng sox
  # display tests: a virtual X server, and tools that drive and inspect windows
  xvfb xauth xdotool x11-utils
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

mapfile -t missing < <(missing_packages)
if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: missing: ${missing[*]}"
if [ "$mode" = check ]; then
  exit 1
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  echo "install-deps: not root and no password-less sudo; run:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o Acquire::Retries=3 -o Dpkg::Use-Pty=0)
# The lists on a fresh machine may be absent or old, so refresh them before every install.
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"

mapfile -t still_missing < <(missing_packages)
if [ "${#still_missing[@]}" -ne 0 ]; then
  echo "install-deps: still missing after apt-get install: ${still_missing[*]}" >&2
  exit 1
fi
echo "install-deps: installed ${missing[*]}"
