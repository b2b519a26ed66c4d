#!/usr/bin/env bash
# Installs the Debian packages a task needs, when missing.
#
#   tools/install-deps.sh build   what building the three programs needs
#   tools/install-deps.sh test    that, and what the tests and benchmarks need
#   tools/install-deps.sh ci      that, and clang with its sanitizers and
#                                 libFuzzer, and the Debian packaging tools
set -euo pipefail
BUILD=(g++ cmake make)
# GoogleTest and Google Benchmark; nlohmann-json (headers only), whose own
# text of a document the tests compare tlwcfg --dump with; pkg-config finds libvterm, a terminal
# emulator that checks the screen renderer's output; tmux, GNU screen, and
# xterm under Xvfb driven by xdotool, and the SCO console's terminfo entries
# (ncurses-term), for the end-to-end tests; groff lints the manual pages.
TEST=(pkg-config libgtest-dev libbenchmark-dev nlohmann-json3-dev libvterm-dev tmux screen xterm xvfb xdotool
      xfonts-base x11-utils groff-base ncurses-term)
# clang 14 with its sanitizer and libFuzzer runtimes; dpkg-shlibdeps (in
# dpkg-dev) and file for the Debian package, lintian to check it.
CI=(clang libclang-rt-14-dev dpkg-dev file lintian)
case "${1:-test}" in
  build) PACKAGES=("${BUILD[@]}") ;;
  test) PACKAGES=("${BUILD[@]}" "${TEST[@]}") ;;
  ci) PACKAGES=("${BUILD[@]}" "${TEST[@]}" "${CI[@]}") ;;
  *) echo "usage: install-deps.sh build|test|ci" >&2; exit 2 ;;
esac
missing=()
for p in "${PACKAGES[@]}"; do
  # Installed, not merely known (a removed package keeps a status entry).
  [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
tell_root() {
  echo "install-deps.sh: these Debian packages are missing: ${missing[*]}" >&2
  echo "Ask root to install them, then run this again:" >&2
  echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
}
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  # Another user installs through sudo where there is one; without it, say
  # what root has to install rather than fail on a missing command.
  command -v sudo >/dev/null 2>&1 || tell_root
  SUDO="sudo"
fi
echo "install-deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# CI has updated the package lists already.
[ -n "${TLW_APT_UPDATED:-}" ] || $SUDO apt-get update || tell_root
$SUDO apt-get install -y --no-install-recommends "${missing[@]}" || tell_root
