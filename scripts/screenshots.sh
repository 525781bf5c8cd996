#!/usr/bin/env bash
# Pictures of every screen and dialog a student meets, at the screen sizes
# students sit at: <outdir>/1366x768/<entry>.png and <outdir>/1920x1080/<entry>.png.
# Usage: scripts/screenshots.sh [outdir [entry...]] (default build/screenshots,
# every entry of the gallery)
set -euo pipefail
cd "$(dirname "$0")/.."

outdir=${1:-build/screenshots}
shift || true
bash scripts/build.sh release screenshots >/dev/null
tool=$PWD/build/tests/screenshots

for size in 1366x768 1920x1080; do
  # Xvfb picks a free display and writes its number once it takes clients.
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb=$!
  read -r display <"$fifo"
  rm -f "$fifo"
  status=0
  # A fresh home, data and config each time: nothing of the user's is read or written.
  scratch=$(mktemp -d)
  HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data \
    DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$tool" "$outdir/$size" "$@" || status=$?
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
  if [ "$status" -ne 0 ]; then
    echo "screenshots at $size failed ($status)" >&2
    exit "$status"
  fi
done
echo "screenshots in $outdir"
