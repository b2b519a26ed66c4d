#!/usr/bin/env bash
# Draws the README's pictures of the editor (doc/main-screen.svg,
# doc/help-window.svg, doc/item-editor.svg) from the program's own screens.
# Run it after changing what a screen shows; a test fails until the
# committed pictures match what the program draws.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target screen_pictures >/dev/null
mkdir -p doc
"$BUILD/helpers/screen_pictures" doc
ls -l doc/*.svg
