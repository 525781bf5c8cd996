#!/usr/bin/env bash
# Times two things against a floor, runs interleaved (app, floor, app, floor...)
# because the machine is noisy, and prints medians and minima. Figures only:
# nothing here passes or fails on a time.
#
#   1. `veltra --sync` of the large school from the stand-in server on
#      127.0.0.1, against curl fetching the nine bodies plus sync_floor_tool
#      inserting them into the same schema.
#   2. `veltra --exit-after-first-frame` (offscreen), against minimal_window,
#      a small Qt Widgets form; also under Xvfb when it is installed. Both print
#      the wall clock and their peak RSS at their first frame; the time to the
#      first frame counts from just before the exec.
#   3. The window process's resident memory once its own sync of the large
#      school has ended (`veltra --exit-after-sync`, offscreen, run with the
#      sync runs), against its peak at the first frame from item 2.
#
# Items 1 and 3 run for the large school and then for a district (ten large
# schools, `school_server --generate district`), side by side in the report.
#
# Environment: SYNC_RUNS (default 5), DISTRICT_RUNS (default 2; 0 skips the
# district), STARTUP_RUNS (default 10), XVFB=0 to skip the Xvfb runs, KEEP=1
# to keep the scratch directory.
set -euo pipefail
cd "$(dirname "$0")/.."

sync_runs=${SYNC_RUNS:-5}
# The district is 640 MB of JSON, each run several seconds and (before it was
# streamed) a gigabyte of memory: fewer runs.
district_runs=${DISTRICT_RUNS:-2}
startup_runs=${STARTUP_RUNS:-10}
api_key=${VELTRA_API_KEY:-demo-key-123}

bash scripts/install-deps.sh
bash scripts/build.sh release veltra school_server sync_floor_tool minimal_window >/dev/null

root=$PWD
veltra=$root/build/src/veltra
server=$root/build/tools/school_server/school_server
floor_tool=$root/build/bench/sync_floor_tool
minimal=$root/build/bench/minimal_window

work=$(mktemp -d /tmp/veltra-bench.XXXXXX)
# Fetched bodies go to memory, as the app keeps them: a disk write of 64 MB
# would only add write-back noise to the floor.
shm=$(mktemp -d "$([ -w /dev/shm ] && echo /dev/shm || echo /tmp)/veltra-bench.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$shm"
  if [ "${KEEP:-0}" = 1 ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# One scratch home for every run of both sides: no user settings, and Qt's
# and fontconfig's caches are warmed once, by the untimed first runs.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data \
  XDG_CACHE_HOME=$work/home/cache XDG_RUNTIME_DIR=$work/home/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export VELTRA_API_KEY=$api_key

# start_server DATA_DIR: serves it in the background; sets $port.
start_server() {
  local data=$1 portfile
  portfile=$(mktemp "$work/port.XXXXXX")
  rm -f "$portfile"
  # Plain: the figures stay those of the sync itself, comparable with the floor.
  "$server" --data "$data" --port 0 --port-file "$portfile" --plain >/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$portfile" ] && break; sleep 0.1; done
  [ -s "$portfile" ] || { echo "the school server did not start" >&2; exit 1; }
  port=$(cat "$portfile")
}

# timed NAME CMD...: runs CMD under /usr/bin/time, appends its wall time in ms
# to $work/NAME.ms and its peak RSS in KB to $work/NAME.kb. Output is kept in
# $work/NAME.out and .err (last run only).
timed() {
  local name=$1 start end
  shift
  sync # earlier runs' dirty pages are written back now, not during this run
  start=$EPOCHREALTIME
  if ! /usr/bin/time -f %M -o "$work/$name.time" "$@" >"$work/$name.out" 2>"$work/$name.err"; then
    echo "$name failed:" >&2
    tail -n 20 "$work/$name.out" "$work/$name.err" >&2
    exit 1
  fi
  end=$EPOCHREALTIME
  last_start=$start
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f\n", (e - s) * 1000 }' >>"$work/$name.ms"
  tail -n 1 "$work/$name.time" >>"$work/$name.kb"
}

# median FILE / minimum FILE
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
minimum() { sort -g "$1" | head -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }
ms() { awk -v m="$1" 'BEGIN { printf "%.0f ms", m }'; }

# row LABEL NAME: median and minimum wall time, median and maximum peak RSS.
row() {
  printf '  %-34s %10s %10s %11s %11s\n' "$1" "$(ms "$(median "$work/$2.ms")")" "$(ms "$(minimum "$work/$2.ms")")" \
    "$(mb "$(median "$work/$2.kb")")" "$(mb "$(sort -g "$work/$2.kb" | tail -n 1)")"
}
header() { printf '  %-34s %10s %10s %11s %11s\n' "" "wall med" "wall min" "RSS med" "RSS max"; }
ratios() {
  printf '  %-34s %10s %10s %11s\n' "$1" "$(ratio "$(median "$work/$2.ms")" "$(median "$work/$3.ms")")" \
    "$(ratio "$(minimum "$work/$2.ms")" "$(minimum "$work/$3.ms")")" \
    "$(ratio "$(median "$work/$2.kb")" "$(median "$work/$3.kb")")"
}

# ---------------------------------------------------------------- sync
tables=(users students class_list_students class_list exams exam_items school_periods school_years student_credentials)
endpoints=(api_users api_students api_class_list_students api_class_list api_exams api_exam_items api_school_periods
  api_school_year api_student_credentials)

# The floor as one shell command: one curl for the nine bodies (one
# connection, as the app's client keeps), then the tool. Each step is wrapped
# in /usr/bin/time for its own peak RSS; a mark in between splits the time.
write_floor() { # SCHOOL URL
  {
    echo 'set -e'
    echo 'bodies=$1 db=$2 schema=$3'
    printf '/usr/bin/time -f %%M -o "$bodies/curl.kb" curl -sS --fail --path-as-is -H "x-api-key: %s"' "$api_key"
    for i in "${!tables[@]}"; do
      printf ' %s//apis/%s/get_all -o "$bodies/%s.json"' "$2" "${endpoints[$i]}" "${tables[$i]}"
    done
    echo
    echo 'echo "$EPOCHREALTIME" >"$bodies/mark"'
    printf '/usr/bin/time -f %%M -o "$bodies/tool.kb" %q "$schema" "$db" "$bodies"\n' "$floor_tool"
  } >"$work/floor_$1.sh"
}

sync_app() { # NAME DATA_DIR
  timed "$1" env VELTRA_SERVER_BASE_URL="$school_url" VELTRA_CONNECTIVITY_PROBE_URL="$school_url/probe" \
    VELTRA_DATA_DIR="$2" "$veltra" --sync
}
# The window, offscreen, syncing the school: it prints "after-sync <us>
# <kb>" with its resident memory once the sync has ended, and quits.
sync_window() { # NAME RUN
  mkdir -p "$work/$2"
  timed "$1" env QT_QPA_PLATFORM=offscreen VELTRA_SERVER_BASE_URL="$school_url" \
    VELTRA_CONNECTIVITY_PROBE_URL="$school_url/probe" VELTRA_DATA_DIR="$work/$2" "$veltra" --exit-after-sync
  rm -rf "${work:?}/$2"
  if ! grep -q '^Synced' "$work/$1.err"; then
    echo "the window's sync did not end in Synced:" >&2
    tail -n 5 "$work/$1.err" >&2
    exit 1
  fi
  local line
  line=$(grep '^after-sync ' "$work/$1.out") || { echo "$1 printed no after-sync line" >&2; exit 1; }
  awk -v s="$last_start" -v l="$line" 'BEGIN { split(l, f, " "); printf "%.1f\n", (f[2] / 1e6 - s) * 1000 }' >>"$work/$1.as.ms"
  awk -v l="$line" 'BEGIN { split(l, f, " "); print f[3] }' >>"$work/$1.as.kb"
}

sync_floor() { # SCHOOL NAME RUN
  local bodies=$shm/$3
  mkdir -p "$bodies" "$work/$3"
  timed "$2" bash "$work/floor_$1.sh" "$bodies" "$work/$3/veltra.db" "$work/schema_$1.db"
  tail -n 1 "$bodies/curl.kb" >>"$work/$2.curl.kb"
  tail -n 1 "$bodies/tool.kb" >>"$work/$2.tool.kb"
  awk -v s="$last_start" -v m="$(cat "$bodies/mark")" 'BEGIN { printf "%.1f\n", (m - s) * 1000 }' >>"$work/$2.curl.ms"
  rm -rf "$bodies"
}

# sync_school SCHOOL RUNS: generates the school, serves it, and times the
# app, the floor and the window on it, interleaved. Files are named after it.
sync_school() {
  local school=$1 runs=$2
  "$server" --generate "$school" --out "$work/$school" >/dev/null
  start_server "$work/$school"
  school_url=http://127.0.0.1:$port
  write_floor "$school" "$school_url"

  echo "sync ($school): warming up (one untimed run each; the app's file gives the floor its schema)" >&2
  sync_app "warm_${school}_app" "$work/warm_app"
  cp "$work/warm_app/veltra.db" "$work/schema_$school.db"
  "$floor_tool" --counts "$work/schema_$school.db" >"$work/counts.app"
  sync_floor "$school" "warm_${school}_floor" warm_floor
  "$floor_tool" --counts "$work/warm_floor/veltra.db" >"$work/counts.floor"
  if ! cmp -s "$work/counts.app" "$work/counts.floor"; then
    echo "the app and the floor stored different row counts:" >&2
    paste "$work/counts.app" "$work/counts.floor" >&2
    exit 1
  fi
  rm -rf "$work/warm_app" "$work/warm_floor"
  sync_window "warm_${school}_window" warm_window

  for i in $(seq "$runs"); do
    echo "sync ($school): run $i of $runs" >&2
    sync_app "${school}_app" "$work/app_$i"
    rm -rf "$work/app_$i"
    sync_floor "$school" "${school}_floor" "floor_$i"
    rm -rf "$work/floor_$i"
    sync_window "${school}_window" "window_$i"
  done
  # The server holds the school's bodies: gone before the next school.
  kill "${pids[-1]}"
  wait "${pids[-1]}" 2>/dev/null || true
  unset 'pids[-1]'
  rm -rf "${work:?}/$school" "$work/schema_$school.db"
}

sync_school large "$sync_runs"
if [ "$district_runs" -gt 0 ]; then sync_school district "$district_runs"; fi

# ---------------------------------------------------------------- start-up
school_server_demo=$work/demo
"$server" --generate demo --out "$school_server_demo" >/dev/null
start_server "$school_server_demo"
demo_url=http://127.0.0.1:$port

startup_app() { # NAME RUN
  mkdir -p "$work/$2"
  timed "$1" env VELTRA_SERVER_BASE_URL="$demo_url" VELTRA_CONNECTIVITY_PROBE_URL="$demo_url/probe" \
    VELTRA_DATA_DIR="$work/$2" "$veltra" --exit-after-first-frame
  rm -rf "${work:?}/$2"
}

# first_frame NAME: from the "first-frame <us> <kb>" line of the last run of
# NAME, appends the time from its start to its first frame to NAME.ff.ms and
# the peak RSS then to NAME.ff.kb.
first_frame() {
  local line
  line=$(grep '^first-frame ' "$work/$1.out") || { echo "$1 printed no first-frame line" >&2; exit 1; }
  awk -v s="$last_start" -v l="$line" 'BEGIN { split(l, f, " "); printf "%.1f\n", (f[2] / 1e6 - s) * 1000 }' >>"$work/$1.ff.ms"
  awk -v l="$line" 'BEGIN { split(l, f, " "); print f[3] }' >>"$work/$1.ff.kb"
}

# startup_pair PREFIX: the warm-up, then interleaved runs of both.
startup_pair() {
  startup_app "warm_$1_app" "warm_run"
  timed "warm_$1_min" "$minimal"
  for i in $(seq "$startup_runs"); do
    echo "start-up ($1): run $i of $startup_runs" >&2
    startup_app "$1_app" "startup_$i"
    first_frame "$1_app"
    timed "$1_min" "$minimal"
    first_frame "$1_min"
  done
}

QT_QPA_PLATFORM=offscreen startup_pair offscreen

xvfb_done=0
if [ "${XVFB:-1}" != 0 ] && command -v Xvfb >/dev/null; then
  # Xvfb picks a free display and writes its number to fd 3.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ -s "$work/display" ]; then
    DISPLAY=:$(head -n 1 "$work/display") QT_QPA_PLATFORM=xcb startup_pair xvfb
    xvfb_done=1
  else
    echo "Xvfb did not start; skipping its runs" >&2
  fi
fi

# ---------------------------------------------------------------- report
echo
label() { [ "$1" = large ] && echo "large school" || echo "$1"; }
print_sync() { # SCHOOL RUNS
  local f=$1_floor
  echo
  echo "Sync of the $(label "$1") over loopback ($2 interleaved runs each)"
  header
  row "veltra --sync" "$1_app"
  row "floor: curl + sync_floor_tool" "$f"
  printf '  %-34s %10s %10s %11s %11s\n' "  of which curl (9 bodies)" "$(ms "$(median "$work/$f.curl.ms")")" \
    "$(ms "$(minimum "$work/$f.curl.ms")")" "$(mb "$(median "$work/$f.curl.kb")")" \
    "$(mb "$(sort -g "$work/$f.curl.kb" | tail -n 1)")"
  paste "$work/$f.ms" "$work/$f.curl.ms" | awk '{ print $1 - $2 }' >"$work/$f.tool.ms"
  printf '  %-34s %10s %10s %11s %11s\n' "  of which sync_floor_tool" "$(ms "$(median "$work/$f.tool.ms")")" \
    "$(ms "$(minimum "$work/$f.tool.ms")")" "$(mb "$(median "$work/$f.tool.kb")")" \
    "$(mb "$(sort -g "$work/$f.tool.kb" | tail -n 1)")"
  ratios "app / floor (target 1.1x)" "$1_app" "$f"
}
print_sync large "$sync_runs"
if [ "$district_runs" -gt 0 ]; then
  print_sync district "$district_runs"
  printf '  %-34s %10s %10s %11s\n' "district / large, app" "" "" "$(ratio "$(median "$work/district_app.kb")" "$(median "$work/large_app.kb")")"
  echo "  (target: the district's peak within 1.25x of the large school's)"
fi

print_startup() { # PREFIX TITLE
  echo
  echo "Start-up to the first frame, $2 ($startup_runs interleaved runs each)"
  header
  row "veltra: at the first frame" "$1_app.ff"
  row "minimal_window: at the first frame" "$1_min.ff"
  ratios "app / minimal (target 1.5x)" "$1_app.ff" "$1_min.ff"
  echo "  whole process, start to exit (both go on briefly after the frame; veltra loads curl then):"
  row "veltra --exit-after-first-frame" "$1_app"
  row "minimal_window" "$1_min"
  ratios "app / minimal" "$1_app" "$1_min"
}
print_startup offscreen "QT_QPA_PLATFORM=offscreen"
[ "$xvfb_done" = 1 ] && print_startup xvfb "Xvfb (xcb)"

echo
print_window() { # SCHOOL RUNS
  echo
  echo "The window process after \"Synced\", $(label "$1"), offscreen ($2 runs, with the sync runs)"
  header
  row "veltra: resident after \"Synced\"" "$1_window.as"
  row "veltra --exit-after-sync, whole run" "$1_window"
  row "veltra: at the first frame" offscreen_app.ff
  printf '  %-34s %10s %10s %11s\n' "after \"Synced\" / first frame" "" "" \
    "$(ratio "$(median "$work/$1_window.as.kb")" "$(median "$work/offscreen_app.ff.kb")")"
}
print_window large "$sync_runs"
if [ "$district_runs" -gt 0 ]; then print_window district "$district_runs"; fi
echo "  (target 1.5x; resident memory after \"Synced\" against the peak at the first frame, medians;"
echo "  the wall times of the first row count from the start to the end of the sync)"
echo
echo "Ratios: medians of wall time, minima of wall time, medians of peak RSS."
echo "Floor RSS is that of the whole floor command: the larger of curl's and the tool's."
