#!/usr/bin/env bash
# Builds the Debian package with CPack into a scratch folder and checks it with dpkg-deb: its
# name and version, its fields, Depends with both the libraries dpkg-shlibdeps found and the
# packages named by hand, Recommends, and its contents, which are the installed files and no others.
# Arguments: BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack"; }
deb=$scratch/alphacalc_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$scratch" >&2; fail "no $(basename "$deb")"; }

[ "$(dpkg-deb -f "$deb" Package)" = alphacalc ] || fail "Package field"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version field"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no Maintainer"
description=$(dpkg-deb -f "$deb" Description)
[ "$(head -n 1 <<<"$description")" = "Cronbach's alpha from a covariance matrix or raw item scores" ] ||
  fail "Description synopsis"
[ "$(grep -c "Cronbach's alpha from" <<<"$description")" = 1 ] || fail "Description repeats its synopsis"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for package in fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n libqt6widgets6 libqt6core6 libc6; do
  # A name of the comma-separated list, with or without a version.
  grep -Eq "(^|, )$package( \(|,|$)" <<<"$depends" || fail "Depends lacks $package"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = libopenblas0-serial ] || fail "Recommends field"

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./||' | LC_ALL=C sort >"$scratch/contents"
diff -u "$here/installed_files.txt" "$scratch/contents" || fail "package contents differ"
# The programs are stripped: no debugging sections.
dpkg-deb -x "$deb" "$scratch/root"
for program in alphacalc alphacalc-cli; do
  if readelf -S "$scratch/root/usr/bin/$program" | grep -q '\.debug_info'; then fail "$program not stripped"; fi
done
echo "$(basename "$deb"): ok"
