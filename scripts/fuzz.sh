#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, a clang tree of its own in build-fuzz) and
# runs each in turn, one at a time, from its seed corpus.
#   scripts/fuzz.sh smoke            about 12 s a target: the test command's run
#   scripts/fuzz.sh long SECONDS     SECONDS a target at the lowest priority;
#                                    the corpora grow in build-fuzz/corpus
# A finding stops its target with the input saved in build-fuzz/findings and
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-smoke}
case "$mode" in
  smoke) seconds=12; nice=() ;;
  long)  seconds=${2:?give the seconds per target}; nice=(nice -n 19) ;;
  *) echo "unknown mode: $mode (smoke or long)" >&2; exit 2 ;;
esac

dir=${VELTRA_FUZZ_DIR:-build-fuzz}
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DVELTRA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
fi
ninja -C "$dir"

targets=(records http_response redirect settings_file date_time)
mkdir -p "$dir/findings"
status=0
for target in "${targets[@]}"; do
  # New inputs go to the scratch corpus; the seeds in the repository stay as they are.
  corpus="$dir/corpus/$target"
  mkdir -p "$corpus"
  echo "== fuzz_$target, ${seconds} s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "${nice[@]}" "$dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$dir/findings/$target-" "$corpus" "fuzz/seeds/$target" \
      >"$dir/fuzz_$target.log" 2>&1; then
    tail -n 40 "$dir/fuzz_$target.log"
    echo "fuzz_$target found a fault: the input is in $dir/findings" >&2
    status=1
  fi
  grep -E '^#[0-9]+ *DONE|stat::number_of_executed_units|stat::peak_rss_mb' "$dir/fuzz_$target.log" || true
done
exit $status
