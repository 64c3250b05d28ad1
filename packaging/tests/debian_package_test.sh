#!/usr/bin/env bash
# Builds the Debian package from the build tree as `make package` does and checks it with
# dpkg-deb, without installing it: its name and version, its dependencies (the libraries the
# programs link, found by dpkg-shlibdeps, and what they load at run time), and that every file
# lies under /usr where it belongs.
# Usage: debian_package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb=$work/tallimo_${version}_amd64.deb
[ -f "$deb" ] || { ls "$work" >&2; echo "FAIL: no $(basename "$deb")" >&2; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = tallimo ] || fail "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version: $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture)"

depends=$(dpkg-deb -f "$deb" Depends)
# Linked (from dpkg-shlibdeps), then loaded at run time (named by the build).
for package in libc6 libstdc++6 libqt6widgets6 libqt6printsupport6 libqt6charts6 libuno-sal3 \
               libreoffice-calc fonts-ipafont-gothic libcups2 qt6-qpa-plugins libqt6svg6; do
  echo "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$package" || fail "Depends lacks $package: $depends"
done

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
expected=(
  ./usr/bin/tallimo ./usr/bin/tallimo-cli ./usr/libexec/tallimo/tallimo-render
  ./usr/share/tallimo/sample.tlmo ./usr/share/tallimo/templates/siwake.xls
  ./usr/share/applications/tallimo.desktop ./usr/share/icons/hicolor/scalable/apps/tallimo.svg
  ./usr/share/metainfo/org.tallimo.Tallimo.metainfo.xml ./usr/share/doc/tallimo/README.md
  ./usr/share/man/man1/tallimo-cli.1.gz
)
for file in "${expected[@]}"; do
  grep -qx -- "$file" "$work/files" || fail "not in the package: $file"
done
# Only the standard places: programs in bin/ and libexec/, data, documents and the manual in share/.
grep -v -E '^\./(usr/?|usr/(bin|libexec|share)(/.*)?)$' "$work/files" | grep -v '^\./$' |
  sed 's/^/FAIL: outside the standard paths: /' | grep . >&2 && failures=$((failures + 1))
# Programs are stripped (CPack strips them; the debug data stays in the build tree).
dpkg-deb -x "$deb" "$work/root"
for program in usr/bin/tallimo usr/bin/tallimo-cli usr/libexec/tallimo/tallimo-render; do
  readelf -S "$work/root/$program" | grep -q '\.debug_info' && fail "$program is not stripped"
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB, all checks passed"
