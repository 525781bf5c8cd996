#!/usr/bin/env bash
# Configures and builds one build tree. Usage: scripts/build.sh [release|sanitize|thread] [ninja targets...]
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-release}
shift || true
case "$kind" in
  # Line tables only (-g1): backtraces, profiles and sanitizer reports keep
  # their files and lines, and the builds compile and link about a quarter
  # faster than with full debug information. Configure a tree of your own
  # with -g to look at locals in a debugger.
  release)  dir=build;          flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG") ;;
  sanitize) dir=build-sanitize; flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1" -DVELTRA_SANITIZE=ON) ;;
  # Only what the database thread's tests need: name the targets.
  # -O1 and line tables only: the sanitizer's reports keep their lines, and the build stays short.
  thread)   dir=build-thread;   flags=(-DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -g1" -DVELTRA_THREAD_SANITIZE=ON) ;;
  *) echo "unknown build kind: $kind (release, sanitize or thread)" >&2; exit 2 ;;
esac

# A compiler cache, where one is installed, lets several checkouts of the
# project share their compiles; the test command works without one.
if command -v ccache >/dev/null; then
  flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# The test command's builds fail on a warning in our code.
flags+=(-DVELTRA_WERROR=ON)

# A tree made before warnings failed the build is configured again.
if [ ! -f "$dir/build.ninja" ] || ! grep -qx 'VELTRA_WERROR:BOOL=ON' "$dir/CMakeCache.txt"; then
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
fi
ninja -C "$dir" "$@"
