#!/usr/bin/env bash
# Installs the pinned Claude Code into the build folder for the end-to-end
# attention test (the end-to-end tests with a real agent). The test skips with a
# clear message when it is not installed, or fails when CI is set.
# Debian 12's Node.js 20 is older than the package declares (npm warns
# EBADENGINE); the native program it ships does not run on Node.
#   scripts/install-claude-code.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-${VARNEL_BUILD_DIR:-build}}"
TARGET="$BUILD_DIR/claude-code"
if ls "$TARGET"/node_modules/@anthropic-ai/claude-code-linux-*/claude >/dev/null 2>&1; then
  exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
  echo "npm não encontrado: os testes com o Claude Code serão pulados (ou falharão, com CI definido)." >&2
  exit 0
fi
mkdir -p "$TARGET"
# The native program comes in the platform package; no install script runs.
npm install --no-audit --no-fund --ignore-scripts --prefix "$TARGET" @anthropic-ai/claude-code@2.1.328
