#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR under the prefix /usr and checks what lands there:
# exactly the files of installed_files.txt, an installed alphacalc-cli that writes what the
# build's does, a desktop entry and metainfo that their validators accept, and a manual page
# that holds the program's own usage.
# Arguments: BUILD_DIR BUILD_CLI VERSION FIXTURE
set -euo pipefail
build=$1 build_cli=$2 version=$3 fixture=$4
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
root=$scratch/root

# The tree: these files and no others.
(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/tree"
diff -u "$here/installed_files.txt" "$scratch/tree" || fail "installed tree differs"
for program in alphacalc alphacalc-cli; do
  [ -x "$root/usr/bin/$program" ] || fail "$program not executable"
done

# The installed command line writes what the build's does, to a file and to standard output.
export LC_ALL=C.UTF-8
cli=$root/usr/bin/alphacalc-cli
[ "$("$cli" --version)" = "alphacalc-cli $version" ] || fail "installed --version: $("$cli" --version)"
for command in raw list csv; do
  "$build_cli" "$command" "$fixture" "$scratch/expected" --encoding CP932 --decimal .
  "$cli" "$command" "$fixture" "$scratch/installed" --encoding CP932 --decimal .
  "$cli" "$command" "$fixture" - --encoding CP932 --decimal . >"$scratch/stdout"
  [ -s "$scratch/expected" ] || fail "$command wrote nothing"
  cmp "$scratch/expected" "$scratch/installed" || fail "$command: installed program writes another file"
  cmp "$scratch/expected" "$scratch/stdout" || fail "$command: standard output differs from the file"
done

# The desktop entry and the metainfo pass their validators; what they name is installed.
desktop=$root/usr/share/applications/alphacalc.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.alphacalc.alphacalc.metainfo.xml" ||
  fail "appstreamcli validate"
grep -qx 'Exec=alphacalc' "$desktop" || fail "Exec line"
grep -qx 'Icon=alphacalc' "$desktop" || fail "Icon line"
grep -qx 'Categories=Education;Science;Math;' "$desktop" || fail "Categories line"
for key in 'Name' 'Name\[ja\]' 'Comment' 'Comment\[ja\]'; do
  grep -q "^$key=." "$desktop" || fail "no $key in the desktop entry"
done
grep -q '<launchable type="desktop-id">alphacalc.desktop</launchable>' \
  "$root/usr/share/metainfo/io.github.alphacalc.alphacalc.metainfo.xml" || fail "launchable"

# The manual page renders without a warning and holds every line of --help.
zcat "$root/usr/share/man/man1/alphacalc-cli.1.gz" >"$scratch/page.1"
grep -q '^\.TH ALPHACALC-CLI 1 .*"alphacalc '"$version"'"' "$scratch/page.1" || fail "page header"
groff -k -man -Tutf8 -ww -P-cbou "$scratch/page.1" >"$scratch/page.txt" 2>"$scratch/groff.err"
[ ! -s "$scratch/groff.err" ] || { cat "$scratch/groff.err" >&2; fail "groff warnings"; }
"$cli" --help | while IFS= read -r line; do
  grep -qF -- "$line" "$scratch/page.txt" || fail "manual page lacks the usage line: $line"
done
for section in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS 'CODE PAGE AND DECIMAL SEPARATOR' 'EXIT STATUS' EXAMPLES; do
  grep -qx "$section" "$scratch/page.txt" || fail "manual page lacks the section $section"
done
echo "install tree, installed program, desktop entry, metainfo and manual page: ok"
