#!/usr/bin/env bash
# Installs the Debian packages a task needs, when missing.
#
#   tools/install-deps.sh build   what building the three programs needs
#   tools/install-deps.sh test    that, and what the tests and benchmarks need
#   tools/install-deps.sh ci      that, and clang with its sanitizers and
#                                 libFuzzer, and the Debian packaging tools
#
# On a system without Debian's package tools (no dpkg-query: Fedora, a BSD,
# macOS) it cannot check the packages: it says so, lists what the task needs
# by the names other systems use, and goes on when the commands the build
# needs are there.
set -euo pipefail
BUILD=(g++ cmake make)
# GoogleTest and Google Benchmark; nlohmann-json (headers only), whose own
# text of a document the tests compare tlwcfg --dump with; pkg-config finds libvterm, a terminal
# emulator that checks the screen renderer's output; tmux, GNU screen, and
# xterm under Xvfb driven by xdotool, and the SCO console's terminfo entries
# (ncurses-term), for the end-to-end tests; groff and mandoc lint the manual
# pages; bash-completion loads the installed completion in its test.
TEST=(pkg-config libgtest-dev libbenchmark-dev nlohmann-json3-dev libvterm-dev tmux screen xterm xvfb xdotool
      xfonts-base x11-utils groff-base mandoc ncurses-term bash-completion)
# clang 14 with its sanitizer and libFuzzer runtimes; dpkg-shlibdeps (in
# dpkg-dev) and file for the Debian package, lintian to check it; strace
# shows which calls the portable build's programs make.
CI=(clang libclang-rt-14-dev dpkg-dev file lintian strace)
case "${1:-test}" in
  build) PACKAGES=("${BUILD[@]}") ;;
  test) PACKAGES=("${BUILD[@]}" "${TEST[@]}") ;;
  ci) PACKAGES=("${BUILD[@]}" "${TEST[@]}" "${CI[@]}") ;;
  *) echo "usage: install-deps.sh build|test|ci" >&2; exit 2 ;;
esac

# Without dpkg-query: what each package is elsewhere, and the commands (any
# one of them) that show it is there; none for a library: CMake says what it
# leaves out.
usual_name() {
  case "$1" in
    g++) echo "a C++20 compiler: g++ 12 or clang 14, or later|g++ clang++ c++" ;;
    cmake) echo "CMake 3.25 or later|cmake" ;;
    make) echo "make (GNU make or BSD make)|make gmake" ;;
    pkg-config) echo "pkg-config (or pkgconf)|pkg-config pkgconf" ;;
    libgtest-dev) echo "GoogleTest (gtest, with its CMake files)|" ;;
    libbenchmark-dev) echo "Google Benchmark (benchmark)|" ;;
    nlohmann-json3-dev) echo "nlohmann-json (JSON for Modern C++, headers)|" ;;
    libvterm-dev) echo "libvterm (with its pkg-config file)|" ;;
    tmux) echo "tmux|tmux" ;;
    screen) echo "GNU screen|screen" ;;
    xterm) echo "xterm|xterm" ;;
    xvfb) echo "Xvfb (the X virtual frame buffer)|Xvfb" ;;
    xdotool) echo "xdotool|xdotool" ;;
    xfonts-base) echo "the X core fonts (fixed)|" ;;
    x11-utils) echo "xwininfo (X11 utilities)|xwininfo" ;;
    groff-base) echo "groff|groff" ;;
    mandoc) echo "mandoc|mandoc" ;;
    ncurses-term) echo "the ncurses terminfo entries scoansi and cons25|" ;;
    bash-completion) echo "bash-completion|" ;;
    clang) echo "clang 14 or later|clang++" ;;
    libclang-rt-14-dev) echo "clang's sanitizer and libFuzzer run-time libraries (compiler-rt)|" ;;
    dpkg-dev | file | lintian) echo "$1 (only for making and checking the Debian package)|$1" ;;
    strace) echo "strace|strace" ;;
    *) echo "$1|" ;;
  esac
}

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "install-deps.sh: there is no dpkg-query here, so the packages cannot be checked." >&2
  echo "Install these with your system's package manager, under its names for them:" >&2
  absent=() absent_commands=()
  for p in "${PACKAGES[@]}"; do
    IFS='|' read -r name commands <<<"$(usual_name "$p")"
    found=""
    for c in $commands; do
      found=$(command -v "$c" 2>/dev/null) && break
    done
    if [ -z "$commands" ]; then
      echo "  $name" >&2
    elif [ -n "$found" ]; then
      echo "  $name (found: $found)" >&2
    else
      echo "  $name (not found: ${commands// / or })" >&2
      absent+=("$p")
      absent_commands+=("${commands%% *}")
    fi
  done
  for p in "${absent[@]}"; do
    case " ${BUILD[*]} " in
      *" $p "*) echo "install-deps.sh: building needs the commands not found above" >&2; exit 1 ;;
    esac
  done
  # A test whose tool is missing says so and is skipped.
  [ ${#absent[@]} -eq 0 ] || echo "install-deps.sh: going on without ${absent_commands[*]}" >&2
  exit 0
fi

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
