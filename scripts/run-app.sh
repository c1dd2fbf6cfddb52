#!/usr/bin/env bash
# Installs what is needed, builds, and starts Varnel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec "${VARNEL_BUILD_DIR:-build}/bin/Varnel" "$@"
