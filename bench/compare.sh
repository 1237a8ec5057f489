#!/bin/bash
# Runs our report and relationship benchmarks beside the peer implementations of the same
# workload (../shared/perf-peers: the straightforward C++ program and sqlite3), on the same
# generated data, in one run.
#
#   bench/compare.sh            N=32767 records, RUNS=20 runs per program
#   BUILD=DIR PEERS=DIR N=8000 RUNS=10 bench/compare.sh
#
# Every figure is a whole process started from the shell: wall time per run (mean of RUNS) and
# the peak resident memory of one run.  Nothing in our process is prepared in advance except
# the host files (screens, indexes, relation index) that a prebuilt database has.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build-bench}
PEERS=${PEERS:-$(cd "$ROOT/../shared/perf-peers" 2>/dev/null && pwd || echo /work/shared/perf-peers)}
N=${N:-32767}
RUNS=${RUNS:-20}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

echo "== building (Release) in $BUILD"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DLISTER_BENCH=ON \
  -DCMAKE_CXX_FLAGS="-Wno-error=restrict -Wno-restrict" >/dev/null 2>&1
cmake --build "$BUILD" -j2 --target sift_report sift_relation sift_sort >/dev/null 2>&1

echo "== data: $N records (peer generator), peers built"
python3 "$PEERS/gen.py" "$N" "$WORK/data" >/dev/null
g++ -O2 -std=c++17 -o "$WORK/rpt" "$PEERS/cpp/rpt.cpp"
(cd "$WORK/data" && sqlite3 base.db < "$PEERS/sql/import.sql")
"$BUILD/bench/sift_report" prepare "$WORK/data"

# mean wall milliseconds of RUNS runs, then the peak resident kilobytes of one more
measure() {
  local name=$1; shift
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < RUNS; i++)); do "$@" >/dev/null 2>&1; done
  end=$(date +%s%N)
  local kb
  kb=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)
  awk -v n="$name" -v t=$(( (end - start) / RUNS )) -v kb="$kb" \
    'BEGIN { printf "%-28s %8.1f ms   %8d KB peak\n", n, t / 1e6, kb }'
}

echo "== report: region NE or SW with balance > 100, by region and balance descending, subtotals"
measure "cpp (peer)" "$WORK/rpt" report "$WORK/data/CUSTOMER.DAT" "$WORK/r_cpp.txt"
measure "sqlite3 (peer)" sqlite3 "$WORK/data/base.db" ".output $WORK/r_sq.txt" ".read $PEERS/sql/report.sql"
measure "lister (sift + prnt)" "$BUILD/bench/sift_report" run "$WORK/data"

echo "== join: orders with their customers"
measure "cpp join (peer)" "$WORK/rpt" join "$WORK/data/CUSTOMER.DAT" "$WORK/data/ORDERS.DAT" "$WORK/j_cpp.txt"
measure "sqlite3 join (peer)" sqlite3 "$WORK/data/base.db" ".output $WORK/j_sq.txt" ".read $PEERS/sql/join.sql"
echo "-- lister relation index builds (in-process medians, two and three files):"
"$BUILD/bench/sift_relation" "$WORK/data"
echo "-- lister selection and sort alone, and the report split into its two programs (in-process):"
"$BUILD/bench/sift_sort" "$WORK/data"
"$BUILD/bench/sift_report" split "$WORK/data"
