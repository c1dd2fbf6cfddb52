#!/usr/bin/env bash
# Runs inside dbus-run-session: starts an unlocked keychain daemon on the
# private bus, then ctest. Tests that need the keychain say so when it is
# missing.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${VARNEL_BUILD_DIR:-build}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/varnel-runtime.XXXXXX)}"
chmod 700 "$XDG_RUNTIME_DIR"
# The test keyring lives in a throwaway folder, never in the user's own.
export XDG_DATA_HOME="$(mktemp -d /tmp/varnel-data.XXXXXX)"
if command -v gnome-keyring-daemon >/dev/null 2>&1; then
  # The test keyring's password is not a secret: it guards throwaway data.
  eval "$(printf 'varnel-tests' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
  export GNOME_KEYRING_CONTROL
fi
# Many tests spend their time waiting (a tool's time limit, an agent's
# reply, a page's load), so a small machine runs a few more than it has
# cores: on two cores the suite would otherwise sit mostly idle.
JOBS="$(nproc)"
if [ "$JOBS" -lt 4 ]; then JOBS=4; fi
# The end-to-end runs (a virtual display, the whole app and a real agent
# each) take one "desktop" each: half the cores, at least one, so they run
# side by side while the other tests keep the rest of the jobs. On two
# cores, two of them beside the other tests ran past a run's own 90 s
# wait, so a small machine runs them one at a time.
DESKTOPS=$(( $(nproc) / 2 ))
if [ "$DESKTOPS" -lt 1 ]; then DESKTOPS=1; fi
RESOURCES="$XDG_RUNTIME_DIR/ctest-resources.json"
printf '{"version": {"major": 1, "minor": 0}, "local": [{"desktops": [{"id": "0", "slots": %d}]}]}\n' \
  "$DESKTOPS" >"$RESOURCES"
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS" --resource-spec-file "$RESOURCES" "$@"
