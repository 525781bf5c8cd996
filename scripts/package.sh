#!/usr/bin/env bash
# Builds the Debian package from a clean clone: installs what is missing,
# builds the program in the release tree and writes build/veltra_<version>_<arch>.deb.
# Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh release veltra veltra_packaging_files >/dev/null
rm -f build/veltra_*.deb
(cd build && cpack -G DEB >/dev/null)
ls build/veltra_*.deb
