#!/usr/bin/env bash
# Builds the programs alone (no tests, no test library) in BUILD, checks
# that nothing but the programs and their helpers was built, installs them into a
# temporary prefix and lists what went where, makes the Debian package and
# shows its contents and control fields (its dependencies, libstdc++6 among
# them, found by dpkg-shlibdeps), and checks it with lintian (no
# error or warning may remain); with --install, also installs the package
# with dpkg and removes it again, checking that nothing is left.
# The manual pages pass groff's and mandoc's lint. CI runs it; it needs
# dpkg-dev (dpkg-shlibdeps), file, lintian, groff and mandoc.
#
#   tools/package-check.sh [--install]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build-package}
INSTALL=${1:-}
# Every test library hidden: building the programs must not need one.
PKG_CONFIG_LIBDIR= cmake --no-warn-unused-cli -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DTLW_WERROR=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON >/dev/null
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}" >/dev/null
built=$(find "$BUILD" -type f -executable -not -path '*/CMakeFiles/*' -not -path '*/_CPack_Packages/*' -printf '%P\n' | sort | tr '\n' ' ')
echo "== built with BUILD_TESTING=OFF: $built"
[ -z "$(find "$BUILD" -type f -executable -name '*_tests' -not -path '*/CMakeFiles/*')" ] ||
  { echo "FAIL: tests were built"; exit 1; }
PREFIX=$(mktemp -d)
trap 'rm -rf "$PREFIX"' EXIT
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null
echo "== cmake --install into a temporary prefix:"
(cd "$PREFIX" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort)
(cd "$BUILD" && rm -f ./*.deb && cpack -G DEB >/dev/null)
DEB=$(ls "$BUILD"/*.deb)
echo "== $(basename "$DEB"): dpkg-deb -I"
dpkg-deb -I "$DEB"
echo "== dpkg-deb -c"
dpkg-deb -c "$DEB"
[ "$(dpkg-deb -f "$DEB" Package)" = tillwright-config ] || { echo "FAIL: wrong package name"; exit 1; }
depends=$(dpkg-deb -f "$DEB" Depends)
for library in libc6 libstdc++6; do
  grep -q "\b$library\b" <<<"$depends" || { echo "FAIL: dpkg-shlibdeps found no dependency on $library"; exit 1; }
done
# The C++ run-time library is the shared one Debian updates, in every program.
for p in tlwcfg tlw10-11 tlwtrxcv; do
  # Read whole before grep looks: grep -q leaving early would make objdump
  # fail on a closed pipe.
  headers=$(objdump -p "$BUILD/bin/$p")
  grep -q 'NEEDED *libstdc++\.so\.6' <<<"$headers" || { echo "FAIL: $p does not load libstdc++.so.6"; exit 1; }
done
echo "== lintian"
if command -v lintian >/dev/null; then
  status=0
  report=$(lintian --fail-on error,warning --display-info "$DEB" 2>&1) || status=$?
  grep -v '^running with root privileges' <<<"$report" || true
  [ "$status" -eq 0 ] || { echo "FAIL: lintian reports an error or a warning"; exit 1; }
  echo "lintian: no error, no warning"
else
  echo "FAIL: lintian is not installed (tools/install-deps.sh ci)"
  exit 1
fi
echo "== manual pages: groff and mandoc lint"
bash tests/install/lint_man_pages.sh --require man/*.1 || { echo "FAIL: a manual page has lint reports"; exit 1; }
if [ "$INSTALL" = --install ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "== dpkg -i"
  $SUDO dpkg -i "$DEB"
  for p in tlwcfg tlw10-11 tlwtrxcv; do
    /usr/bin/$p --version | head -1
    man -w $p >/dev/null || { echo "FAIL: man $p finds no page"; exit 1; }
  done
  files=$(dpkg -L tillwright-config | sort)
  echo "== dpkg -r"
  $SUDO dpkg -r tillwright-config
  dpkg -s tillwright-config >/dev/null 2>&1 && { echo "FAIL: still installed"; exit 1; }
  for f in $files; do
    [ -f "$f" ] && { echo "FAIL: $f is left behind"; exit 1; }
  done
  echo "installed and removed cleanly"
fi
