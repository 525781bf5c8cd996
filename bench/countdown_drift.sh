#!/usr/bin/env bash
# Runs countdown_drift over a whole exam, pausing the process twice for a
# minute (as a closed lid or a debugger does); its device clock jumps an hour
# ahead halfway. Usage: bench/countdown_drift.sh [build dir] [minutes]
set -euo pipefail
build=${1:-build}
minutes=${2:-60}
"$build/bench/countdown_drift" "$minutes" $((minutes / 2)) &
pid=$!
for at in $((minutes * 60 / 4)) $((minutes * 60 * 3 / 4)); do
  sleep $((at - ${last:-0}))
  kill -STOP "$pid"; echo "paused at ${at} s"; sleep 60; kill -CONT "$pid"
  last=$((at + 60))
done
wait "$pid"
