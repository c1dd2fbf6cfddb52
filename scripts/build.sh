#!/usr/bin/env bash
# Configures and builds into ./build (or $VARNEL_BUILD_DIR): the targets
# named on the command line, or everything (tests and benches too) when
# none is named.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${VARNEL_BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$BUILD_DIR" --parallel "${VARNEL_JOBS:-$(nproc)}" "${targets[@]}"
