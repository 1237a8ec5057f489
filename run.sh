#!/usr/bin/env bash
# Builds lister and starts it in this terminal on the bundled sample database.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLISTER_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target lister lister-tool
sample="$build/sample"
"$build/lister-tool" make-sample "$sample"
exec "$build/lister" --config "$sample/lister.toml" "$@"
