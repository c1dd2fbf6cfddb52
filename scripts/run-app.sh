#!/usr/bin/env bash
# Installs what is needed, builds the app's own programs (the app, its
# session server, the `varnel` tool and the picture decoder it runs beside
# itself; no tests or benches), and starts Varnel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh Varnel varnel-pty varnel varnel-picture
exec "${VARNEL_BUILD_DIR:-build}/bin/Varnel" "$@"
