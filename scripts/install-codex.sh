#!/usr/bin/env bash
# Installs the pinned Codex CLI into the build folder for the end-to-end chat
# tests that read a real Codex session log. Those tests skip with a clear
# message when it is not installed, or fail when CI is set.
#   scripts/install-codex.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-${VARNEL_BUILD_DIR:-build}}"
TARGET="$BUILD_DIR/codex"
if ls "$TARGET"/node_modules/@openai/codex-linux-x64/vendor/*/bin/codex >/dev/null 2>&1 \
   || ls "$TARGET"/node_modules/@openai/codex/vendor/*/bin/codex >/dev/null 2>&1; then
  exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
  echo "npm não encontrado: os testes com o Codex serão pulados (ou falharão, com CI definido)." >&2
  exit 0
fi
mkdir -p "$TARGET"
# The native program comes in the platform package; no install script runs.
npm install --no-audit --no-fund --ignore-scripts --prefix "$TARGET" @openai/codex@0.177.3
