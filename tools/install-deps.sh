#!/usr/bin/env bash
# Installs the Debian packages a task needs, when missing.
#
#   tools/install-deps.sh build   what building the three programs needs
#   tools/install-deps.sh test    that, and what the tests and benchmarks need
#   tools/install-deps.sh ci      that, and clang with its sanitizers and
#                                 libFuzzer, and the Debian packaging tools
set -euo pipefail
# nlohmann-json (headers only) reads and writes the JSON of tlwcfg --dump
# and --load.
BUILD=(g++ cmake make nlohmann-json3-dev)
# GoogleTest and Google Benchmark; pkg-config finds libvterm, a terminal
# emulator that checks the screen renderer's output; tmux, GNU screen, and
# xterm under Xvfb driven by xdotool, for the end-to-end tests; groff lints
# the manual pages.
TEST=(pkg-config libgtest-dev libbenchmark-dev libvterm-dev tmux screen xterm xvfb xdotool xfonts-base x11-utils
      groff-base)
# clang 14 with its sanitizer and libFuzzer runtimes; dpkg-shlibdeps (in
# dpkg-dev) and file for the Debian package.
CI=(clang libclang-rt-14-dev dpkg-dev file)
case "${1:-test}" in
  build) PACKAGES=("${BUILD[@]}") ;;
  test) PACKAGES=("${BUILD[@]}" "${TEST[@]}") ;;
  ci) PACKAGES=("${BUILD[@]}" "${TEST[@]}" "${CI[@]}") ;;
  *) echo "usage: install-deps.sh build|test|ci" >&2; exit 2 ;;
esac
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# CI has updated the package lists already.
[ -n "${TLW_APT_UPDATED:-}" ] || $SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
