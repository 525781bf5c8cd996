#!/usr/bin/env bash
# Sets up a fresh machine, builds, starts the stand-in school server with the
# demo school on 127.0.0.1 and opens Veltra pointed at it. Extra arguments go
# to veltra (for example --sync); --new-school first (before them) makes a new
# demo school even while the kept one's exams are open.
#
# The school (build/demo/school) is kept from run to run, with the
# submission_hashes.txt that receipts are matched against, until its exam
# windows have closed; a new one then replaces its tables, the hashes stay.
# One demo at a time: a second run while one is open says so and leaves it be.
set -euo pipefail
cd "$(dirname "$0")/.."

newSchool=false
if [ "${1:-}" = --new-school ]; then
  newSchool=true
  shift
fi

demo=build/demo
mkdir -p "$demo"
# Held for as long as this demo runs; the server and the app inherit it.
exec 9>"$demo/lock"
if ! flock -n 9; then
  echo "A demo is already running (started from $PWD). Close its window first; this run leaves it alone." >&2
  exit 1
fi

bash scripts/install-deps.sh
bash scripts/build.sh release veltra school_server

school=$demo/school
now=$(date +%s)
openUntil=$(cat "$school/open_until" 2>/dev/null || echo 0)
if $newSchool || [ ! -f "$school/exams.json" ] || [ "$now" -ge "$openUntil" ]; then
  # Only the tables and their closing time are replaced: the answers taken
  # (submissions.jsonl) and their hashes stay, so earlier receipts still match.
  build/tools/school_server/school_server --generate demo --out "$school" >/dev/null
  echo "A new demo school, open until $(date -d "@$(cat "$school/open_until")" +%H:%M)."
else
  echo "The demo school of an earlier run, open until $(date -d "@$openUntil" +%H:%M)."
fi

# The previous run's port file would be read before the new server writes its own.
rm -f "$demo/port"
build/tools/school_server/school_server --data "$school" --port 0 --port-file "$demo/port" &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$demo/port" ] && break; sleep 0.1; done
[ -s "$demo/port" ] || { echo "the demo school server did not start" >&2; exit 1; }
port=$(cat "$demo/port")

export VELTRA_SERVER_BASE_URL="http://127.0.0.1:$port"
export VELTRA_API_KEY=demo-key-123
export VELTRA_CONNECTIVITY_PROBE_URL="http://127.0.0.1:$port/probe"
export VELTRA_DATA_DIR=${VELTRA_DATA_DIR:-$PWD/$demo/data}
if [ "${1:-}" != --sync ]; then
  cat <<'INTRO'
Demo school: sign in as student1 with the password password1, open the class
"Grade 10 Mathematics - Rizal" and take "Midterm Examination" with the exam
password exam1. "Quick Check" (exam password exam7) runs out within minutes:
extend it with extend7 and the 15-minute reminder follows a minute later.
Other accounts: tools/school_server/README.md. A new school: --new-school.
INTRO
fi
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  # The desktop's own session bus and keyring.
  build/src/veltra "$@"
else
  # No desktop session: a bus of the demo's own, which ends with it, and with
  # it every daemon it started (a keyring the secure store woke); otherwise
  # D-Bus would launch a bus of its own that outlives the demo.
  dbus-run-session -- build/src/veltra "$@"
fi
