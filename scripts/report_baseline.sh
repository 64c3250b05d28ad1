#!/bin/bash
# Writes every report of the sample book and of a generated 10,000-entry book into a folder:
# the TSV, the pdftotext and the checksum of the PDF of each report kind, each account's ledger, every period
# kind and the ledger options; with --workbooks also the workbooks, as CSV of every sheet.
# Run it before and after a change to the reports and compare the two folders with `diff -r`.
#
#   scripts/report_baseline.sh OUTDIR [BUILD_DIR] [--workbooks] [--no-pdf]
set -euo pipefail

out=${1:?usage: report_baseline.sh OUTDIR [BUILD_DIR] [--workbooks] [--no-pdf]}
build=build
workbooks=0
pdf=1
shift
for arg in "$@"; do
  case $arg in
    --workbooks) workbooks=1 ;;
    --no-pdf) pdf=0 ;;
    *) build=$arg ;;
  esac
done
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" 2>/dev/null || cd "$here/$build"; pwd)
cli=$build/tallimo-cli
for program in "$cli" "$build/make-sample-book"; do
  [ -x "$program" ] || { echo "missing $program: build tallimo-cli, tallimo-render and make-sample-book" >&2; exit 2; }
done

mkdir -p "$out/books"
cp "$here/examples/sample.tlmo" "$out/books/sample.tlmo"
# Forty accounts, so every ledger of the book is written too; the generator is deterministic.
"$build/make-sample-book" "$out/books/large10k.tlmo" --large 40 10000 7

periods=(all to:2024/09/30 to:2025/03/31 range:2024/06/15:2024/12/10 range:2024/04/01:2025/03/31)
ledger_options=("" "--carry-forward" "--print-empty" "--carry-forward --print-empty")
jobs_file=$(mktemp)
trap 'rm -f "$jobs_file"' EXIT

# One line per report run: the output's base name, the account ("-" for none), then the other
# arguments after "report BOOK".
add() { printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$jobs_file"; }

for book in sample large10k; do
  path=$out/books/$book.tlmo
  # Every account of the chart, as all-ledgers --print-empty names them.
  mapfile -t accounts < <("$cli" report "$path" all-ledgers --print-empty | sed -n 's/^\[\(.*\)\]$/\1/p')
  for period in "${periods[@]}"; do
    p=${period//[:\/]/-}
    for kind in journal income-statement balance-sheet trial-balance monthly; do
      [[ $kind == balance-sheet && $period == range:* ]] && continue
      add "$book/$kind/$p" - "$kind --period $period"
    done
    for options in "${ledger_options[@]}"; do
      o=${options//--/}
      o=${o// /+}
      add "$book/all-ledgers/$p${o:+_$o}" - "all-ledgers --period $period $options"
      for i in "${!accounts[@]}"; do
        add "$book/ledger/$(printf %03d "$i")/$p${o:+_$o}" "${accounts[$i]}" "ledger --period $period $options"
      done
    done
  done
done

# Each run: TSV to .tsv (stderr and the exit status beside it), the PDF's text to .pdf.txt.
run_one() {
  local name=$1 account=$2 book=${1%%/*}
  local path=$out/books/$book.tlmo base=$out/$name
  mkdir -p "$(dirname "$base")"
  local -a argv
  read -r -a argv <<<"$3"
  [ "$account" = - ] || argv+=(--account "$account")
  local status=0
  "$cli" report "$path" "${argv[@]}" >"$base.tsv" 2>"$base.err" || status=$?
  echo "$status" >>"$base.err"
  if [ "$pdf" = 1 ]; then
    status=0
    "$cli" report "$path" "${argv[@]}" --format pdf -o "$base.pdf" 2>"$base.pdf.err" || status=$?
    echo "$status" >>"$base.pdf.err"
    if [ -f "$base.pdf" ]; then
      pdftotext -layout "$base.pdf" "$base.pdf.txt"
      # The same book gives the same PDF bytes but for the creation time: zeroed, the checksum
      # shows any other change.
      LC_ALL=C sed -E 's/CreationDate \(D:[0-9]{14}/CreationDate (D:00000000000000/' "$base.pdf" | md5sum |
        cut -d' ' -f1 >"$base.pdf.md5"
      rm -f "$base.pdf"
    fi
  fi
}
export -f run_one
export out cli pdf
tr '\t' '\n' <"$jobs_file" | xargs -d '\n' -n 3 -P "${JOBS:-2}" bash -c 'run_one "$0" "$1" "$2"'

if [ "$workbooks" = 1 ]; then
  # One workbook per report kind of the sample book (the template fill is the same for any
  # period), each sheet as its own CSV.
  for kind in journal income-statement balance-sheet trial-balance monthly all-ledgers "ledger --account 現金"; do
    k=${kind%% *}
    dir=$out/workbooks/sample/$k
    mkdir -p "$dir"
    read -r -a argv <<<"$kind"
    "$cli" report "$out/books/sample.tlmo" "${argv[@]}" --period all --format xls -o "$dir/$k.xls" 2>"$dir/err" ||
      echo "status $?" >>"$dir/err"
    if [ -f "$dir/$k.xls" ]; then
      (cd "$dir" && HOME=$(mktemp -d) soffice --headless --convert-to \
        'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1' "$k.xls" >/dev/null 2>&1) || true
      rm -f "$dir/$k.xls"
    fi
  done
fi
echo "written: $(find "$out" -name '*.tsv' | wc -l) TSV, $(find "$out" -name '*.pdf.txt' | wc -l) PDF texts"
