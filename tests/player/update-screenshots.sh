#!/usr/bin/env bash
# Remakes docs/screenshots/*.png (the README's pictures) with the screenshot test, which makes
# every shot with `askisi shot` and checks it before copying it there.
#   tests/player/update-screenshots.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
mkdir -p docs/screenshots
ninja -C "$build" -j4 askisi askisi_tests
ASKISI_UPDATE_SCREENSHOTS=1 "$build/tests/askisi_tests" --gtest_filter='Screens/Screenshot.*'
ls -l docs/screenshots/*.png
