#!/usr/bin/env bash
# Types a known text at a steady rate (a key every 50 ms) into the exam
# window and kills the process with SIGKILL at a random moment, RUNS times
# (default 100); prints the distribution of the keys typed but not stored.
# Usage: bash bench/autosave_kill.sh [build-dir] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-100}
tool="$build/bench/autosave_kill_tool"
[ -x "$tool" ] || ninja -C "$build" autosave_kill_tool >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$scratch/home"
mkdir -p "$HOME"
losses=()
for run in $(seq 1 "$runs"); do
  export VELTRA_DATA_DIR="$scratch/run$run"
  "$tool" prepare 2>/dev/null
  "$tool" type >"$scratch/out" 2>/dev/null &
  pid=$!
  # Between 1 and 4 s of typing, to the millisecond.
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 1 + 3 * r / 32767 }')"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  typed=$(grep -o '[0-9]*$' "$scratch/out" | tail -1)
  stored=$("$tool" stored 2>/dev/null)
  if [ "$stored" = mismatch ]; then
    echo "run $run: the stored text is not what was typed" >&2
    exit 1
  fi
  losses+=($((typed - stored)))
  rm -rf "$VELTRA_DATA_DIR"
done
printf '%s\n' "${losses[@]}" | sort -n | awk -v runs="$runs" '
  { lost[NR] = $1; sum += $1; count[$1]++ }
  END {
    printf "keys lost per kill over %d kills (a key every 50 ms; 20 keys = 1 s):\n", runs
    printf "  min %d, median %d, p90 %d, p99 %d, max %d, mean %.1f\n", lost[1], lost[int((NR + 1) / 2)],
      lost[int(NR * 0.9 + 0.5)], lost[int(NR * 0.99 + 0.5)], lost[NR], sum / NR
    print "  keys lost: kills"
    for (k = lost[1]; k <= lost[NR]; k++) if (count[k]) printf "  %3d: %d\n", k, count[k]
  }'
