#!/bin/bash
# Times lister beside the peer programs of ../shared/perf-peers (the straightforward C++ program
# rpt, the tuned rpt_fast, sqlite3) and bench/peer/pairs.cpp on the same generated data, in one
# run, after checking that every program's output has the same content.
#
#   bench/compare.sh                        sizes 1000 4000 8000 16000 32767, 20 runs each
#   SIZES="1000 32767" RUNS=10 bench/compare.sh
#   TOTALS_MAY_DIFFER=1 bench/compare.sh    goes on when only totals differ (they are printed)
#
# Every figure is a whole process started by hyperfine without a shell (-N), hyperfine and its
# children pinned to one processor (CPU, default the last one; CPU=none pins nothing, for a
# machine so loaded that every processor is shared): the median wall time of RUNS runs after
# WARMUP runs, the mean user + system time, and the lowest peak resident memory of three runs
# (GNU time).  The programs, compared at each size:
#   report   region NE or SW with a balance above 100.00, by region and descending balance,
#            a subtotal per region and a grand total: lister's LISTSIFT + LISTPRNT to a
#            printer file (bench/sift_report run), rpt, rpt_fast, sqlite3
#   join     every order with its customer, by region, customer and order number, with the
#            total amount: lister's relation build + the sorted list (sift_report join), rpt,
#            rpt_fast, sqlite3
#   build    the relation index of CUSTOMER with every order alone (sift_relation run) against
#            bench/peer/pairs.cpp, which joins the data files and writes the record number pairs
# and, at 32,767 records, lister alone against its 10 ms goal: the first page of the sorted list
# of every customer on the screen, from the key that starts the report (sift_first_page, RUNS
# runs in one process on the key script console, then on a pseudo-terminal), pinned as above.
# Only the peers' folder beside this repository is read; the peers are built in a scratch
# folder.  The tables go to the standard output, the raw hyperfine results to OUT (a scratch
# folder unless given).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# The peers beside the repository; for a linked worktree, beside its main repository.
PEERS=$ROOT/../shared/perf-peers
if [ ! -d "$PEERS" ] && common=$(git -C "$ROOT" rev-parse --path-format=absolute --git-common-dir); then
  PEERS=$(dirname "$common")/../shared/perf-peers
fi
PEERS=$(cd "$PEERS" && pwd)
BUILD=$ROOT/build-bench
SIZES=${SIZES:-1000 4000 8000 16000 32767}
RUNS=${RUNS:-20}
WARMUP=${WARMUP:-3}
CPU=${CPU:-$(($(nproc) - 1))}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
OUT=${OUT:-$WORK/results}
mkdir -p "$OUT"

"$ROOT/scripts/deps.sh" hyperfine sqlite3 python3 time

echo "== building lister (Release) in $BUILD and the peers" >&2
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DLISTER_BENCH=ON >/dev/null
cmake --build "$BUILD" -j6 --target sift_report sift_relation sift_first_page >/dev/null
P=$WORK/peers
mkdir -p "$P"
g++ -O2 -std=c++17 -o "$P/rpt" "$PEERS/cpp/rpt.cpp"
g++ -O2 -std=c++17 -o "$P/rpt_fast" "$PEERS/cpp/rpt_fast.cpp"
g++ -O2 -std=c++17 -o "$P/pairs" "$ROOT/bench/peer/pairs.cpp"
REPORT=$BUILD/bench/sift_report
RELATION=$BUILD/bench/sift_relation
FIRST_PAGE=$BUILD/bench/sift_first_page
CONTENT="python3 $ROOT/bench/content.py"

# Dies unless the two files have the same content of kind $1.  With TOTALS_MAY_DIFFER=1 a
# difference in total lines only is printed and the run goes on.
same() {
  local a b
  a=$($CONTENT "$1" "$2") b=$($CONTENT "$1" "$3")
  [ "$a" = "$b" ] && return
  if [ "${TOTALS_MAY_DIFFER:-0}" = 1 ] &&
    [ "$(grep -v -E '^(total|grand) ' <<<"$a")" = "$(grep -v -E '^(total|grand) ' <<<"$b")" ]; then
    echo "TOTALS DIFFER: $3 ($1):" $(diff <(echo "$a") <(echo "$b") | grep '^[<>]') >&2
    return
  fi
  echo "CONTENT DIFFERS: $2 and $3 ($1)" >&2
  diff <(echo "$a") <(echo "$b") | head -5 >&2
  exit 1
}

# The lowest peak resident kilobytes of three runs of a command: NAME<TAB>KB into $OUT/mem_N.tsv.
peak() {
  local name=$1 best=
  shift
  for _ in 1 2 3; do
    kb=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)
    if [ -z "$best" ] || [ "$kb" -lt "$best" ]; then best=$kb; fi
  done
  printf '%s\t%s\n' "$name" "$best" >>"$OUT/mem_$N.tsv"
}

for N in $SIZES; do
  D=$WORK/$N
  O=$D/out
  echo "== $N records: data, host files, content check" >&2
  python3 "$PEERS/gen.py" "$N" "$D" >/dev/null
  mkdir -p "$O"
  (cd "$D" && sqlite3 base.db <"$PEERS/sql/import.sql")
  "$REPORT" prepare "$D"

  rpt=("$P/rpt" report "$D/CUSTOMER.DAT" "$O/r_cpp.txt")
  fast=("$P/rpt_fast" report "$D/CUSTOMER.DAT" "$O/r_fast.txt")
  sql=(sqlite3 "$D/base.db" ".output $O/r_sq.txt" ".read $PEERS/sql/report.sql")
  jrpt=("$P/rpt" join "$D/CUSTOMER.DAT" "$D/ORDERS.DAT" "$O/j_cpp.txt")
  jfast=("$P/rpt_fast" join "$D/CUSTOMER.DAT" "$D/ORDERS.DAT" "$O/j_fast.txt")
  jsql=(sqlite3 "$D/base.db" ".output $O/j_sq.txt" ".read $PEERS/sql/join.sql")
  pairs=("$P/pairs" "$D/CUSTOMER.DAT" "$D/ORDERS.DAT" "$O/pairs.bin")
  "${rpt[@]}" && "${fast[@]}" && "${sql[@]}" && "${jrpt[@]}" && "${jfast[@]}" && "${jsql[@]}"
  "${pairs[@]}"
  "$REPORT" run "$D"
  "$REPORT" join "$D"
  for f in "$D/REPORT.PRN" "$O/r_cpp.txt" "$O/r_fast.txt" "$O/r_sq.txt"; do
    same report "$D/expected_report.txt" "$f"
  done
  for f in "$D/JOIN.PRN" "$O/j_cpp.txt" "$O/j_fast.txt" "$O/j_sq.txt"; do
    same join "$D/expected_join.txt" "$f"
  done
  "$RELATION" run "$D"
  $CONTENT pairs-of "$D" >"$O/pairs.txt"
  same pairs "$D/VIEW.CTR" "$O/pairs.bin"
  cmp -s <($CONTENT pairs "$D/VIEW.CTR") "$O/pairs.txt" || { echo "PAIRS DIFFER ($N)" >&2; exit 1; }

  echo "== $N records: timing (processor: $CPU)" >&2
  HF=(hyperfine -N --style none --warmup "$WARMUP" --runs "$RUNS")
  [ "$CPU" = none ] || HF=(taskset -c "$CPU" "${HF[@]}")
  "${HF[@]}" --export-json "$OUT/report_$N.json" \
    -n lister "$REPORT run $D" -n rpt "${rpt[*]}" -n rpt_fast "${fast[*]}" \
    -n sqlite3 "sqlite3 $D/base.db '.output $O/r_sq.txt' '.read $PEERS/sql/report.sql'" >/dev/null
  "${HF[@]}" --export-json "$OUT/join_$N.json" \
    -n lister "$REPORT join $D" -n rpt "${jrpt[*]}" -n rpt_fast "${jfast[*]}" \
    -n sqlite3 "sqlite3 $D/base.db '.output $O/j_sq.txt' '.read $PEERS/sql/join.sql'" >/dev/null
  "${HF[@]}" --export-json "$OUT/build_$N.json" \
    -n lister "$RELATION run $D" -n pairs "${pairs[*]}" >/dev/null
  if [ "$N" = 32767 ]; then
    PIN=()
    [ "$CPU" = none ] || PIN=(taskset -c "$CPU")
    "${PIN[@]}" "$FIRST_PAGE" "$D" "$RUNS" >"$OUT/first_page_$N.txt"
    "${PIN[@]}" "$FIRST_PAGE" terminal "$D" "$RUNS" >>"$OUT/first_page_$N.txt"
  fi

  : >"$OUT/mem_$N.tsv"
  peak report:lister "$REPORT" run "$D"
  peak report:rpt "${rpt[@]}"
  peak report:rpt_fast "${fast[@]}"
  peak report:sqlite3 "${sql[@]}"
  peak join:lister "$REPORT" join "$D"
  peak join:rpt "${jrpt[@]}"
  peak join:rpt_fast "${jfast[@]}"
  peak join:sqlite3 "${jsql[@]}"
  peak build:lister "$RELATION" run "$D"
  peak build:pairs "${pairs[@]}"
done

python3 "$ROOT/bench/summary.py" "$OUT" $SIZES
