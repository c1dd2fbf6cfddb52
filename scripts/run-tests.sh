#!/usr/bin/env bash
# Installs what is needed, builds, lints the QML, and runs every test through
# ctest, inside a private D-Bus session with its own keychain daemon.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# The views' QML lints clean: qmllint ends with a non-zero status on any
# warning (info lines only are no failure), which fails the build target.
cmake --build "${VARNEL_BUILD_DIR:-build}" --target all_qmllint
# The real Claude Code, run offline against a scripted model in the
# end-to-end tests.
bash scripts/install-claude-code.sh "${VARNEL_BUILD_DIR:-build}"
# The real Codex CLI, run offline against the same scripted model.
bash scripts/install-codex.sh "${VARNEL_BUILD_DIR:-build}"
exec dbus-run-session -- bash scripts/test-session.sh "$@"
