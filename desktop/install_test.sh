#!/usr/bin/env bash
# install_test.sh BUILD SOURCE: installs the build into a fresh prefix (with a space in its
# path) and checks what a player gets: the program, the pictures and scores.dat, the desktop
# entry and its icon, the metainfo and the manual page, the licence, and the installed program
# starting from a folder without pictures.
set -euo pipefail
build=$1
source_dir=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/the prefix"
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }

[ -x "$prefix/bin/lightrecall" ] || fail "no program in bin"
pictures=$(find "$prefix/share/lightrecall" -name '*.pcx' | wc -l)
[ "$pictures" -eq 29 ] || fail "$pictures pictures installed, not 29"
[ -f "$prefix/share/lightrecall/scores.dat" ] || fail "no scores.dat"
[ ! -e "$prefix/share/lightrecall/.painted" ] || fail "the build's stamp was installed"
icon="$prefix/share/icons/hicolor/128x128/apps/lightrecall.png"
[ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the icon is no PNG"

entry="$prefix/share/applications/lightrecall.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx '\[Desktop Entry\]' "$entry" || fail "the entry has no group header"
grep -qxF "Exec=\"$prefix/bin/lightrecall\"" "$entry" || { cat "$entry"; fail "Exec is not the quoted program"; }
grep -qx "Icon=lightrecall" "$entry" || { cat "$entry"; fail "Icon is not the theme's lightrecall"; }
[ -f "$prefix/share/metainfo/org.lightrecall.lightrecall.metainfo.xml" ] || fail "no metainfo"
[ -f "$prefix/share/man/man6/lightrecall.6.gz" ] || fail "no manual page"

# The licence goes with the game: the copyright file, under the MIT licence (Debian's Expat),
# with the holder of LICENSE; the program names it too.
copyright="$prefix/share/doc/lightrecall/copyright"
[ -f "$copyright" ] || fail "no copyright file"
grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no MIT (Expat) licence"
grep -qxF "Copyright: $(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")" "$copyright" ||
  fail "the copyright file's holder is not LICENSE's"
grep -q 'MIT licence' <(env -u DISPLAY "$prefix/bin/lightrecall" --version) ||
  fail "the installed program's --version names no MIT licence"

# Started from a folder without pictures, it finds its own; SIGTERM then ends it as closing the
# window does, with status 0. Without its pictures it would stop at once with status 1.
mkdir "$tmp/elsewhere"
status=0
(cd "$tmp/elsewhere" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout --preserve-status -s TERM 3 "$prefix/bin/lightrecall") >"$tmp/run.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$tmp/run.log"; fail "the installed program ended with status $status"; }
echo "installed and started"
