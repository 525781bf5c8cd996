#!/usr/bin/env bash
# Sets up a fresh machine, builds, starts the stand-in school server with the
# demo school on 127.0.0.1 and opens Veltra pointed at it. Extra arguments go
# to veltra (for example --sync).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh release veltra school_server

demo=build/demo
rm -rf "$demo/school"
mkdir -p "$demo"
# The previous run's port file would be read before the new server writes its own.
rm -f "$demo/port"
build/tools/school_server/school_server --generate demo --out "$demo/school" >/dev/null
build/tools/school_server/school_server --data "$demo/school" --port 0 --port-file "$demo/port" &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$demo/port" ] && break; sleep 0.1; done
[ -s "$demo/port" ] || { echo "the demo school server did not start" >&2; exit 1; }
port=$(cat "$demo/port")

export VELTRA_SERVER_BASE_URL="http://127.0.0.1:$port"
export VELTRA_API_KEY=demo-key-123
export VELTRA_CONNECTIVITY_PROBE_URL="http://127.0.0.1:$port/probe"
export VELTRA_DATA_DIR=${VELTRA_DATA_DIR:-$PWD/$demo/data}
if [ "${1:-}" != --sync ]; then
  # The demo school's exam 1 is open all of today (tools/school_server/README.md).
  cat <<'INTRO'
Demo school: sign in as student1 with the password password1, open the class
"Grade 10 Mathematics - Rizal" and take "Midterm Examination" (open all of
today) with the exam password exam1. Other accounts: tools/school_server/README.md.
INTRO
fi
build/src/veltra "$@"
