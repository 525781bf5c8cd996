#!/usr/bin/env bash
# Runs a command with an unlocked secure store on the current D-Bus session:
# starts gnome-keyring's secret service with a fresh login keyring, so that
# nothing ever asks for a password. Meant to run inside dbus-run-session with
# a scratch HOME (see test.sh); the daemon ends with the session bus.
#   dbus-run-session -- bash scripts/with-keyring.sh ctest ...
set -euo pipefail

if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
  echo "with-keyring.sh: no D-Bus session; run it inside dbus-run-session" >&2
  exit 2
fi
# An empty password would create no keyring; this one guards nothing but test data.
eval "$(echo -n veltra-test-keyring | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
# Tests that need the store fail, rather than skip, when it is missing here.
export VELTRA_TEST_SECURE_STORE=1
# The daemon may still be taking its name on the bus when it returns.
for _ in $(seq 1 50); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
       string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
    exec "$@"
  fi
  sleep 0.1
done
echo "with-keyring.sh: the secret service did not start" >&2
exit 1
