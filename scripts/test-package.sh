#!/usr/bin/env bash
# Tests the Debian package as a school's IT staff install it: builds it,
# checks it with lintian, desktop-file-validate and appstreamcli, installs it,
# runs the installed veltra --version, --sync and --check against the stand-in
# school server, and removes it, leaving nothing behind but the user's data
# (here a scratch home, deleted at the end).
#
# As root (CI) it installs into the real system with apt, pulling in what the
# package depends on, and afterwards purges the package and every package
# that came with it. Otherwise, or with VELTRA_PACKAGE_TEST_ROOT=throwaway, it
# unpacks the package into a throwaway folder and runs it from there.
set -euo pipefail
cd "$(dirname "$0")/.."

deb=$(bash scripts/package.sh)
bash scripts/build.sh release school_server >/dev/null
echo "== package $deb"

scratch=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

echo "== lintian"
lintian --fail-on error --display-info "$deb" || { echo "lintian found errors" >&2; exit 1; }

echo "== the desktop entry and the metadata, as packaged"
dpkg-deb -x "$deb" "$scratch/unpacked"
desktop-file-validate "$scratch/unpacked/usr/share/applications/org.veltra.Veltra.desktop"
appstreamcli validate --no-net "$scratch/unpacked/usr/share/metainfo/org.veltra.Veltra.metainfo.xml"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 512x512 scalable; do
  ls "$scratch/unpacked/usr/share/icons/hicolor/$size/apps/veltra."* >/dev/null
done

mode=${VELTRA_PACKAGE_TEST_ROOT:-}
[ -z "$mode" ] && { [ "$(id -u)" -eq 0 ] && mode=system || mode=throwaway; }
if [ "$mode" = system ]; then
  echo "== apt install $deb"
  dpkg-query -W -f='${Package}\n' | sort >"$scratch/packages-before"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
  dpkg -L veltra | sort >"$scratch/files"
  veltra=/usr/bin/veltra
else
  echo "== unpacked into a throwaway root"
  veltra="$scratch/unpacked/usr/bin/veltra"
fi

echo "== the installed program against the stand-in school server"
build/tools/school_server/school_server --generate demo --out "$scratch/school" >/dev/null
build/tools/school_server/school_server --data "$scratch/school" --port 0 --port-file "$scratch/port" \
  --api-key lab-key-0001 >/dev/null &
server=$!
for _ in $(seq 50); do [ -s "$scratch/port" ] && break; sleep 0.1; done
port=$(cat "$scratch/port")

# A lab's machine file gives the settings; the account has none of its own.
mkdir -p "$scratch/xdg/veltra" "$scratch/home"
cat >"$scratch/xdg/veltra/veltra.ini" <<INI
serverBaseUrl = http://127.0.0.1:$port
apiKey = lab-key-0001
connectivityProbeUrl = http://127.0.0.1:$port/probe
INI
run() {
  env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_CONFIG_DIRS="$scratch/xdg" \
    XDG_RUNTIME_DIR="$scratch/runtime" "$@"
}
mkdir -m 700 "$scratch/runtime"

run "$veltra" --version | tee "$scratch/version"
grep -qx "veltra $(sed -n 's/^project(veltra VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" "$scratch/version"

run "$veltra" --sync | tee "$scratch/sync"
[ "$(tail -n 1 "$scratch/sync")" = Synced ]

# The check with a secure store (a private D-Bus session with an unlocked
# keyring) and a display (Xvfb), as on a lab machine's desktop.
run xvfb-run -a dbus-run-session -- bash scripts/with-keyring.sh "$veltra" --check | tee "$scratch/check"
[ "$(tail -n 1 "$scratch/check")" = Ready ]
grep -q "^ok      display :[0-9]*: xcb, " "$scratch/check"
grep -q "^ok      settings: serverBaseUrl, apiKey, connectivityProbeUrl from $scratch/xdg/veltra/veltra.ini; the rest default" \
  "$scratch/check"
if grep -q lab-key-0001 "$scratch/check" "$scratch/sync"; then echo "the key was shown" >&2; exit 1; fi
[ -f "$scratch/home/.local/share/veltra/veltra.db" ]

if [ "$mode" = system ]; then
  echo "== apt purge"
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq veltra >/dev/null
  # The packages that came in with it go too.
  dpkg-query -W -f='${Package}\n' | sort >"$scratch/packages-after"
  added=$(comm -13 "$scratch/packages-before" "$scratch/packages-after")
  if [ -n "$added" ]; then
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $added >/dev/null
  fi
  dpkg-query -W -f='${Package}\n' | sort >"$scratch/packages-after"
  cmp -s "$scratch/packages-before" "$scratch/packages-after" || {
    echo "packages differ after the purge:" >&2
    diff "$scratch/packages-before" "$scratch/packages-after" >&2 || true
    exit 1
  }
  left=0
  while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then echo "left behind: $path" >&2; left=1; fi
  done <"$scratch/files"
  [ "$left" -eq 0 ]
fi
echo "== package test passed"
