#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs every test twice: once in the
# normal build and once under the address and undefined-behaviour sanitizers;
# the tests of the database thread run a third time under the thread sanitizer.
# Between the two, each fuzz target runs briefly from its seeds.
# Any failure, including a sanitizer report, makes the run fail.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== layers: each include points to its own layer or one below"
bash scripts/check-layers.sh

bash scripts/install-deps.sh

echo "== format: every C++ file as clang-format writes it"
bash scripts/check-format.sh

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

echo "== thread sanitizer: the database thread's tests"
thread_tests=(test_database_thread test_database_helper test_local_store test_exam_form_screen test_exam_form_slow_disk
  test_streamed_sync)
bash scripts/build.sh thread "${thread_tests[@]}"
for test in "${thread_tests[@]}"; do
  scratch=$(mktemp -d)
  HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_DIRS="$scratch/xdg" \
  QT_QPA_PLATFORM=offscreen \
  TSAN_OPTIONS="halt_on_error=1:suppressions=$PWD/tests/thread-sanitizer.supp" \
    dbus-run-session -- bash scripts/with-keyring.sh "build-thread/tests/$test"
  rm -rf "$scratch"
done

echo "== sanitizer build"
bash scripts/build.sh sanitize
echo "== tests under sanitizers"
run_suite build-sanitize
