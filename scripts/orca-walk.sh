#!/usr/bin/env bash
# Walks a student's road with the keyboard alone while Orca listens, and
# prints what Orca said at each step: sign-in, a class, an exam, two
# questions, the time left, a focus warning, the submission and its receipt,
# against the demo school on the stand-in server. Nothing is spoken aloud: Orca's debug
# file has every utterance as a "SPEECH OUTPUT:" line, and those are read back.
#
# Everything runs in a world of its own: Xvfb with openbox, a private D-Bus
# session with the AT-SPI bus and an unlocked keyring, a scratch home, a new
# demo school and data directory. Takes about two minutes; not part of the tests.
#   scripts/orca-walk.sh [transcript-file]   (default build/orca-walk.txt)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
transcript=${1:-$root/build/orca-walk.txt}

if [ -z "${ORCA_WALK_INSIDE:-}" ]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh release veltra school_server test_exam_form_focus_x11 >/dev/null
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$(dirname "$transcript")"
  # A new bus whose daemons (keyring, AT-SPI bus, registry) end with it.
  HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache \
    XDG_RUNTIME_DIR=$scratch/run ORCA_WALK_INSIDE=$scratch ORCA_WALK_TRANSCRIPT=$transcript \
    dbus-run-session -- bash scripts/with-keyring.sh bash "$0"
  exit
fi

scratch=$ORCA_WALK_INSIDE
transcript=$ORCA_WALK_TRANSCRIPT
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
log=$scratch/orca-debug.txt
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# The X server on a display it picks, and a window manager on it.
fifo=$scratch/display
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
pids+=($!)
read -r display <"$fifo"
export DISPLAY=":$display"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.1; done

# The accessibility bus: asking for its address starts it.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 GTK_MODULES=gail:atk-bridge

# Orca, with its debug file line-buffered so that each utterance is there as
# it is said (Orca opens it block-buffered).
/usr/bin/python3 - "$log" >"$scratch/orca.out" 2>&1 <<'PY' &
import builtins, runpy, sys
path = sys.argv[1]
plain_open = builtins.open
def line_buffered_open(file, mode='r', *args, **kwargs):
    if file == path:
        return plain_open(file, mode, 1)
    return plain_open(file, mode, *args, **kwargs)
builtins.open = line_buffered_open
# No speech synthesis: every utterance is still logged, and Orca does not
# wait on a speech server that has no sound card to speak to (it then
# answers the keys it is shown too late, and keys get lost).
from orca import settings
settings.enableSpeech = False
sys.argv = ['orca', '--replace', '--debug-file=' + path]
runpy.run_path('/usr/bin/orca', run_name='__main__')
PY
pids+=($!)
for _ in $(seq 200); do grep -q "SPEECH OUTPUT" "$log" 2>/dev/null && break; sleep 0.1; done

# The demo school, new, on a free port.
school=$scratch/school
"$root/build/tools/school_server/school_server" --generate demo --out "$school" >/dev/null
"$root/build/tools/school_server/school_server" --data "$school" --port 0 --port-file "$scratch/port" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$scratch/port" ] && break; sleep 0.1; done
port=$(cat "$scratch/port")
export VELTRA_SERVER_BASE_URL="http://127.0.0.1:$port" VELTRA_API_KEY=demo-key-123
export VELTRA_CONNECTIVITY_PROBE_URL="http://127.0.0.1:$port/probe" VELTRA_DATA_DIR=$scratch/veltra
QT_QPA_PLATFORM=xcb "$root/build/src/veltra" >"$scratch/veltra.out" 2>&1 &
veltra=$!
pids+=($veltra)

: >"$transcript"
said_from=1
# What Orca said since the last call, one utterance a line, without the keys
# it echoes; moves on past it (call it in this shell, not in a pipe).
said() {
  local lines
  lines=$(grep -c '' "$log")
  sed -n "${said_from},${lines}p" "$log" | grep -o "SPEECH OUTPUT: '.*'" \
    | sed -E "s/^SPEECH OUTPUT: //; s/' ?\{.*$/'/" | grep -v -E "^'[^ ']{1,12} '$" >"$scratch/said" || true
  said_from=$((lines + 1))
}
# Waits until Orca has been quiet for a moment (or 12 s passed).
settle() {
  local before after
  for _ in $(seq 30); do
    before=$(grep -c '' "$log")
    sleep 0.4
    after=$(grep -c '' "$log")
    [ "$before" = "$after" ] && return
  done
}
step() {
  settle
  said
  { echo "== $1"; sed 's/^/   /' "$scratch/said"; } | tee -a "$transcript"
}
key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
type_text() { xdotool type --delay 40 "$1"; sleep 0.3; }
# Tab until Orca says something matching the pattern (at most n presses); what
# it said on the way stays for the next step.
tab_to() {
  local pattern=$1 n=${2:-25}
  for _ in $(seq "$n"); do
    key Tab
    settle
    if sed -n "${said_from},\$p" "$log" | grep -o "SPEECH OUTPUT: '.*'" | tail -4 | grep -q -- "$pattern"; then
      return 0
    fi
  done
  echo "   (no Tab stop said \"$pattern\")" | tee -a "$transcript"
  return 1
}

for _ in $(seq 100); do
  window=$(xdotool search --pid "$veltra" --onlyvisible --name . 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
xdotool windowactivate --sync "$window"
sleep 3
step "start: the sync dialog"
key Return
step "Return closes the sync dialog"
type_text student1
step "typed the user name"
key Tab
type_text password1
step "Tab, typed the password"
key Return
sleep 2
step "Return: signed in, the class list (the keyboard on the first class's View)"
key Return
sleep 2
step "Return on View: the exam list"
tab_to "Start Exam: Midterm Examination" || true
step "Tab to Start Exam"
key Return
step "Return: the declaration dialog"
type_text exam1
key Return
sleep 2
step "exam password, Return: the exam, first question"
type_text "Plants make food from light."
step "typed an answer"
tab_to "Next" || true
step "Tab to Next"
key Return
step "Return on Next: the second question"
type_text "Water and carbon dioxide."
step "typed the second answer"
key ctrl+t
step "Ctrl+T: the time remaining"

# Another application takes the focus, as a student's click on it would.
"$root/build/tests/test_exam_form_focus_x11" --other-window >/dev/null 2>&1 &
other=$!
pids+=($other)
for _ in $(seq 100); do
  otherWindow=$(xdotool search --name "Some other application" 2>/dev/null | head -1 || true)
  [ -n "$otherWindow" ] && break
  sleep 0.2
done
xdotool windowactivate --sync "$otherWindow"
sleep 1
xdotool windowactivate --sync "$window"
sleep 1
step "another window took the focus and gave it back: the warning"
# Space presses the focused button; Escape would too. (Return leaves the
# warning open: it is the button the warning opened on.)
key space
step "Space on Go back"
tab_to "Submit" 40 || true
step "Tab to Submit"
key Return
step "Return: the submit confirmation"
tab_to "Submit" 6 || true
step "Tab to its Submit"
key Return
sleep 3
step "Return: the submission and its receipt"
kill "${other:-}" 2>/dev/null || true
cp "$scratch/veltra.out" "$transcript.veltra-console"
cp "$log" "$transcript.orca-debug"
echo "transcript: $transcript (the app's console: $transcript.veltra-console, Orca's debug file: $transcript.orca-debug)"
