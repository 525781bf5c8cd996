#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test twice: once in the
# normal build and once under the address and undefined-behaviour sanitizers.
# Between the two, each fuzz target runs briefly from its seeds.
# Any failure, including a sanitizer report, makes the run fail.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

run_suite() {
  local dir=$1
  # A private D-Bus session and scratch home keep the tests away from the
  # user's own keyring, settings (and the machine's) and data; the session gets an unlocked
  # keyring of its own, so the secure store is tested for real and never prompts.
  local scratch
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' RETURN
  HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  XDG_CONFIG_DIRS="$scratch/xdg" \
  QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    dbus-run-session -- bash scripts/with-keyring.sh ctest --test-dir "$dir" --output-on-failure --timeout 600
}

echo "== build"
bash scripts/build.sh release
echo "== tests"
run_suite build

echo "== package, installed and removed as a user does"
bash scripts/test-package.sh

echo "== fuzz targets, a short run each"
bash scripts/fuzz.sh smoke

echo "== sanitizer build"
bash scripts/build.sh sanitize
echo "== tests under sanitizers"
run_suite build-sanitize
