#!/usr/bin/env bash
# Builds lister and runs the whole test suite.  ./test.sh [asan|Release|Debug]
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
config=${1:-Debug}
build=build/${config,,}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="$config" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
