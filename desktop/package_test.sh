#!/usr/bin/env bash
# package_test.sh BUILD SOURCE: builds the Debian package from the build with CPack into a scratch
# folder, checks its control data and its files, unpacks it into a scratch root and checks what
# a player gets there: the desktop entry and the software centre's description by Debian's
# validators, the icons, the manual page, the licence, lintian's verdict, one version
# everywhere, and the program started by the entry's command line (moved into the scratch root)
# from a folder without pictures.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" -D CPACK_OUTPUT_FILE_PREFIX="$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack"; }
debs=("$tmp"/out/lightrecall_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package made: ${debs[*]}"
deb=${debs[0]}

# Lintian, with its informational and pedantic tags too: any tag fails the package.
status=0
lintian -I --pedantic "$deb" >"$tmp/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$tmp/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian failed"
if grep -Eq '^[A-Z]: ' "$tmp/lintian.log"; then fail "lintian tagged the package"; fi

# Control data.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lightrecall ] || fail "package name $(field Package)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
field Depends | grep -Eq '(^|, )libsdl2-2\.0-0( |,|$)' || fail "no dependency on SDL2: $(field Depends)"

# The files, every one under /usr.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||' >"$tmp/files"
if grep -Ev '^(usr/.*)?$' "$tmp/files"; then fail "files outside /usr"; fi
root="$tmp/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"
[ -x "$root/usr/games/lightrecall" ] || fail "no program in /usr/games"
[ "$(find "$share/lightrecall" -name '*.pcx' | wc -l)" -eq 29 ] || fail "not 29 pictures"
[ -f "$share/lightrecall/scores.dat" ] || fail "no scores.dat"

# The copyright file, machine-readable: the whole game under the licence of LICENSE, whose text
# it holds (as a field's continuation lines, a blank line written " .").
copyright="$share/doc/lightrecall/copyright"
[ -f "$copyright" ] || fail "no copyright file"
[ "$(head -n1 "$copyright")" = 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ] ||
  fail "the copyright file is not machine-readable: $(head -n1 "$copyright")"
awk '/^Files: \*$/ { files = 1 } files && /^License: Expat$/ { print "ok"; exit }' "$copyright" |
  grep -q ok || fail "the copyright file puts no licence on every file"
licence_text=$(sed -n '/^License: Expat$/,/^[^ ]/{ /^ /p }' "$copyright" | sed 's/^ //; s/^\.$//')
[ "$licence_text" = "$(sed -n '5,$p' "$source_dir/LICENSE")" ] ||
  fail "the copyright file's licence is not the text of LICENSE"
holder=$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")
grep -qxF "Copyright: $holder" "$copyright" || fail "the copyright file's holder is not LICENSE's $holder"

# The icon at every size of the theme, each a PNG with transparency of its folder's size.
for size in 16 22 24 32 48 64 96 128 192 256 512; do
  icon="$share/icons/hicolor/${size}x${size}/apps/lightrecall.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  # Signature, IHDR's width and height, bit depth 8 and colour type 6 (RGBA).
  header=$(od -An -tx1 -j 8 -N 18 "$icon" | tr -d ' \n')
  want=$(printf '0000000d49484452%08x%08x0806' "$size" "$size")
  [ "$header" = "$want" ] || fail "the ${size}x${size} icon is no RGBA PNG of that size ($header)"
done

# The desktop entry and the metainfo, by the validators Debian ships.
entry="$share/applications/lightrecall.desktop"
[ -f "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "desktop-file-validate"
grep -qx 'Name=Light Recall' "$entry" || fail "the entry's name is not Light Recall"
grep -Eqx 'Categories=Game;([A-Za-z]+;)*' "$entry" || fail "the entry is not in the games"
grep -qx 'Icon=lightrecall' "$entry" || fail "the entry's icon is not the theme's lightrecall"
metainfo="$share/metainfo/org.lightrecall.lightrecall.metainfo.xml"
[ -f "$metainfo" ] || fail "no metainfo"
status=0
appstreamcli validate --pedantic --no-net "$metainfo" >"$tmp/appstream.log" 2>&1 || status=$?
cat "$tmp/appstream.log"
[ "$status" -eq 0 ] || fail "appstreamcli validate"
if grep -Eq '^[A-Z]: ' "$tmp/appstream.log"; then fail "appstreamcli tagged the metainfo"; fi
for element in '<launchable type="desktop-id">lightrecall.desktop</launchable>' \
  '<project_license>MIT</project_license>' '<content_rating type="oars-1.1"'; do
  grep -qF "$element" "$metainfo" || fail "the metainfo has no $element"
done

# One version, and one date, for the package, its changelog, the metainfo's release and the
# program's --version.
version=$(field Version)
gunzip -c "$share/doc/lightrecall/changelog.gz" >"$tmp/changelog"
[ "$(head -n1 "$tmp/changelog")" = "lightrecall ($version) unstable; urgency=medium" ] ||
  fail "the changelog's release is not $version: $(head -n1 "$tmp/changelog")"
changelog_date=$(sed -n 's/^ -- .*>  //p' "$tmp/changelog")
[ "$(date -u -R -d "$changelog_date")" = "$changelog_date" ] ||
  fail "the changelog's date $changelog_date is not as date -R writes it (its day of the week?)"
release_date=$(date -u +%F -d "$changelog_date")
grep -qF "<release version=\"$version\" date=\"$release_date\">" "$metainfo" ||
  fail "the metainfo's release is not $version of $release_date"
[ "$(field Maintainer)" = "$(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$tmp/changelog")" ] ||
  fail "the changelog is not signed by the maintainer $(field Maintainer)"

# The manual page renders with no complaint from man.
page="$share/man/man6/lightrecall.6.gz"
[ -f "$page" ] || fail "no manual page"
MANWIDTH=80 man --warnings -l "$page" >"$tmp/man.txt" 2>"$tmp/man.err" || fail "man cannot show the page"
[ ! -s "$tmp/man.err" ] || { cat "$tmp/man.err"; fail "man warns about the page"; }
for section in NAME SYNOPSIS OPTIONS KEYS FILES 'EXIT STATUS'; do
  grep -qx "$section" "$tmp/man.txt" || fail "the manual page has no $section"
done
synopsis=$(sed -n '/^SYNOPSIS$/,/^[A-Z]/p' "$tmp/man.txt")
for form in 'lightrecall' 'lightrecall --help' 'lightrecall --version'; do
  grep -qx " *$form" <<<"$synopsis" || fail "the manual page's synopsis has no \"$form\""
done
grep -Eq "^lightrecall $version +$release_date +LIGHTRECALL\(6\)$" "$tmp/man.txt" ||
  fail "the manual page's footer is not of lightrecall $version, $release_date: $(tail -n1 "$tmp/man.txt")"

# The entry's command, moved into the scratch root, started from a folder without pictures:
# SIGTERM then ends it as closing the window does, with status 0. Without its pictures it would
# stop at once with status 1.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = '"/usr/games/lightrecall"' ] || fail "Exec is $exec_line"
program="$root${exec_line//\"/}"
program_version=$(env -u DISPLAY "$program" --version | head -n1) || true
[ "$program_version" = "lightrecall $version" ] || fail "the program says $program_version, not $version"
mkdir "$tmp/elsewhere"
status=0
(cd "$tmp/elsewhere" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout --preserve-status -s TERM 3 "$program") >"$tmp/run.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$tmp/run.log"; fail "the packaged program ended with status $status"; }
echo "the package holds the game, its entry, icons, metainfo and manual page, and starts"
