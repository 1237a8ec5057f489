#!/usr/bin/env bash
# Seed corpora for the fuzz targets, made from the sample database: each target gets the
# sample's files of the kind it reads.   fuzz/seed_corpora.sh BUILD_DIR CORPUS_DIR
set -euo pipefail
build=$(realpath "$1")
out=$2
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
"$build/lister-tool" make-sample "$sample" >/dev/null
# A state block as a run leaves it.
"$build/lister" --config "$sample/lister.toml" --host-function 0 --keys-text "{F3}" \
  --state "$sample/state.txt" >/dev/null
data=$sample/data

seed() {  # seed TARGET FILE...
  mkdir -p "$out/$1"
  local target=$1
  shift
  for f in "$@"; do cp "$f" "$out/$target/$(basename "$f")"; done
}
seed admin_file_fuzz "$data"/*.ADM
seed control_file_fuzz "$data"/*.CTL "$data"/*.CTS
seed form_file_fuzz "$data"/*.FRM "$data"/*.PRC
seed relation_index_fuzz "$data"/*.CTR
seed screen_definition_fuzz "$data"/*.SCR
seed selection_table_fuzz "$data"/*.SEL
seed paged_index_fuzz "$data"/*.IND
seed state_file_fuzz "$sample/state.txt"
# The help target takes four layout bytes before the file: the sample's 800-byte pages hold
# their topic id at 2,70 for 8 characters.
mkdir -p "$out/help_file_fuzz"
{ printf '\x94\x03\x12\x14'; cat "$sample"/prog/*.HLP; } >"$out/help_file_fuzz/help"

# The index loading target takes four parameter bytes (key length - 1, key field offset - 1,
# key field length - 1, secondary flag + record size) and the files of the index used and of
# the primary index, separated as fuzz_input.h says.
mkdir -p "$out/index_loading_fuzz"
separator=$'\n--FILE--\n'
keyLength() { awk 'NR == 1 { print $1; exit }' "$1"; }
for ctl in "$data"/*.CTL; do
  name=${ctl%.CTL}
  k=$(keyLength "$ctl")
  { printf "\\$(printf %03o $((k - 1)))\\000\\$(printf %03o $((k - 1)))\\072"
    cat "$ctl"; printf '%s' "$separator"; cat "$name.IND"; printf '%s' "$separator"
    cat "$ctl"; printf '%s' "$separator"; cat "$name.IND"; } \
    >"$out/index_loading_fuzz/$(basename "$name")"
  if [[ -f $name.CTS ]]; then
    field=$(keyLength "$name.CTS")
    { printf "\\$(printf %03o $((k - 1)))\\001\\$(printf %03o $((field - 1)))\\073"
      cat "$name.CTS"; printf '%s' "$separator"; cat "$name.INS"; printf '%s' "$separator"
      cat "$ctl"; printf '%s' "$separator"; cat "$name.IND"; } \
      >"$out/index_loading_fuzz/$(basename "$name")-secondary"
  fi
done
