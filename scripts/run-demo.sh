#!/usr/bin/env bash
# Sets up a fresh machine, builds, and starts Veltra with a demo data directory.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh release veltra

export VELTRA_DATA_DIR=${VELTRA_DATA_DIR:-$PWD/build/demo-data}
exec build/src/veltra "$@"
