#!/usr/bin/env bash
# Installs the pinned Claude Code into the build folder for the end-to-end
# attention test (tests/attention/tst_realagent.cpp). The test skips with a
# clear message when it is not installed.
#   tests/attention/install-claude-code.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR="${1:-${VARNEL_BUILD_DIR:-build}}"
TARGET="$BUILD_DIR/claude-code"
if ls "$TARGET"/node_modules/@anthropic-ai/claude-code-linux-*/claude >/dev/null 2>&1; then
  exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
  echo "npm não encontrado: o teste de ponta a ponta com o Claude Code será pulado." >&2
  exit 0
fi
mkdir -p "$TARGET"
# The native program comes in the platform package; no install script runs.
npm install --no-audit --no-fund --ignore-scripts --prefix "$TARGET" @anthropic-ai/claude-code@2.1.328
