#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a user would: every file in its
# place, the installed tallimo-cli giving the build tree's TSV and PDF text for the sample book
# and a workbook, help and a manual page, a desktop entry and AppStream data that validate.
# Usage: installed_program_test.sh BUILD_DIR SAMPLE_BOOK VERSION
set -euo pipefail
build=$1 sample=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
prefix=$work/prefix
touch "$work/installed-stamp"

expected=(
  bin/tallimo bin/tallimo-cli libexec/tallimo/tallimo-render
  share/tallimo/sample.tlmo
  share/tallimo/templates/tlmoprintfile.xls share/tallimo/templates/plfile.xls share/tallimo/templates/bsfile.xls
  share/tallimo/templates/siwake.xls share/tallimo/templates/tbfile.xls share/tallimo/templates/mtfile.xls
  share/tallimo/templates/taxsummary.xls share/tallimo/templates/taxreturn.xls
  share/applications/tallimo.desktop share/icons/hicolor/scalable/apps/tallimo.svg
  share/metainfo/org.tallimo.Tallimo.metainfo.xml share/doc/tallimo/README.md share/man/man1/tallimo-cli.1.gz
)
for file in "${expected[@]}"; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
cmp -s "$sample" "$prefix/share/tallimo/sample.tlmo" || fail "the installed sample is not the sample book"

desktop-file-validate "$prefix/share/applications/tallimo.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/org.tallimo.Tallimo.metainfo.xml" >"$work/appstream.txt" ||
  { cat "$work/appstream.txt" >&2; fail "appstreamcli validate"; }

# The installed tool runs from elsewhere, with no build tree on the way: a copy of the data it
# reads, in a folder of its own.
cli=$prefix/bin/tallimo-cli
mkdir "$work/run"
cd "$work/run"
book=$work/run/sample.tlmo
cp "$sample" "$book"

for report in journal income-statement balance-sheet all-ledgers trial-balance monthly; do
  "$build/tallimo-cli" report "$book" "$report" >"$work/build.tsv"
  "$cli" report "$book" "$report" >"$work/installed.tsv" || fail "installed tallimo-cli report $report"
  cmp -s "$work/build.tsv" "$work/installed.tsv" || fail "TSV of $report differs from the build tree's"
done

for report in journal balance-sheet; do
  "$build/tallimo-cli" report "$book" "$report" --format pdf -o "$work/build.pdf"
  if "$cli" report "$book" "$report" --format pdf -o "$work/installed.pdf"; then
    pdftotext -layout "$work/build.pdf" "$work/build.txt"
    pdftotext -layout "$work/installed.pdf" "$work/installed.txt"
    cmp -s "$work/build.txt" "$work/installed.txt" || fail "PDF text of $report differs from the build tree's"
  else
    fail "installed tallimo-cli wrote no PDF of $report"
  fi
done

if "$cli" report "$book" balance-sheet --format xls -o "$work/installed.xls"; then
  # The compound-file header of an Excel 97 workbook; without its template it would not be written.
  [ "$(head -c 4 "$work/installed.xls" | od -An -tx1 | tr -d ' \n')" = d0cf11e0 ] || fail "the xls is no workbook"
else
  fail "installed tallimo-cli wrote no xls"
fi

# Help, version and the manual page.
[ "$("$cli" --version)" = "tallimo-cli (Tallimo) $version" ] || fail "--version: $("$cli" --version)"
"$cli" --help | grep -q "^  report" || fail "--help lists no commands"
"$cli" report --help | grep -q -- "--carry-forward" || fail "report --help lists no options"
zcat "$prefix/share/man/man1/tallimo-cli.1.gz" | grep -q '^\.TH TALLIMO\\-CLI 1' || fail "the manual page has no title"
if command -v man >/dev/null; then
  MANWIDTH=100 man -l "$prefix/share/man/man1/tallimo-cli.1.gz" 2>"$work/man.err" | grep -q "carry-forward" ||
    { cat "$work/man.err" >&2; fail "man cannot show tallimo-cli(1)"; }
fi

# Running the tools wrote nothing into the installation.
find "$prefix" -newer "$work/installed-stamp" | grep . && fail "files were written into the prefix"

cd /
[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "installed program: all checks passed"
