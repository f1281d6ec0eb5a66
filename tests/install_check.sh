#!/usr/bin/env bash
# Installs the build into a throw-away prefix (with a space in it) and checks what the desktop
# sees: a valid desktop entry naming the installed editor, its icon, the data folder, the
# thumbnailer entry, the metainfo software centres read, and man pages that render cleanly.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/my prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
id=org.vellumarine.vrem
entry="$prefix/share/applications/$id.desktop"
desktop-file-validate "$entry"
# Each file a file manager hands over is an argument of its own, opened as named.
grep -qxF "Exec=\"$prefix/bin/vrem\" %F" "$entry" || { echo "FAIL: Exec line"; cat "$entry"; exit 1; }
types="image/vnd.microsoft.icon image/x-icon image/x-win-bitmap application/x-navi-animation image/x-xcursor image/x-icns"
for t in $types; do
  grep -q "^MimeType=.*$t;" "$entry" || { echo "FAIL: $t missing from the desktop entry"; exit 1; }
done
for s in 16 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${s}x${s}/apps/vrem.png" ] || { echo "FAIL: icon $s"; exit 1; }
done
[ -f "$prefix/share/vrem/Languages/English.ini" ] && [ -x "$prefix/bin/vrem" ] || { echo "FAIL: files"; exit 1; }

for f in share/bash-completion/completions/vrem-cli share/zsh/site-functions/_vrem-cli \
         share/fish/vendor_completions.d/vrem-cli.fish; do
  [ -f "$prefix/$f" ] || { echo "FAIL: no $f"; exit 1; }
done

# File managers draw thumbnails with the thumbnailer entry's command, run as they run it.
thumbnailer="$prefix/share/thumbnailers/vrem.thumbnailer"
[ -f "$thumbnailer" ] || { echo "FAIL: no thumbnailer entry"; exit 1; }
# By its installed path: a file manager's PATH need not hold the prefix.
grep -qxF "TryExec=$prefix/bin/vrem-cli" "$thumbnailer" || { echo "FAIL: thumbnailer TryExec line"; cat "$thumbnailer"; exit 1; }
grep -qxF "Exec=\"$prefix/bin/vrem-cli\" thumbnail -s %s %i %o" "$thumbnailer" || { echo "FAIL: thumbnailer Exec line"; cat "$thumbnailer"; exit 1; }
for t in $types; do
  grep -q "^MimeType=.*$t;" "$thumbnailer" || { echo "FAIL: $t missing from the thumbnailer"; exit 1; }
done
"$prefix/bin/vrem-cli" thumbnail -s 128 "$prefix/share/vrem/icons/vrem.ico" "$tmp/thumb.png"
[ -s "$tmp/thumb.png" ] || { echo "FAIL: the installed thumbnailer wrote nothing"; exit 1; }
# The installed front makes that thumbnail itself, loading no Qt, and leaves other runs to the
# installed commands module, which makes the same thumbnail.
libs=$(LD_DEBUG=files "$prefix/bin/vrem-cli" thumbnail -s 128 "$prefix/share/vrem/icons/vrem.ico" "$tmp/thumb.png" 2>&1 >/dev/null)
! grep -q 'libQt6\|libvrem-cli-commands' <<<"$libs" || { echo "FAIL: the fast path loaded Qt or the commands"; exit 1; }
libs=$(LD_DEBUG=files VREM_CLI_NO_FAST_PATH=1 "$prefix/bin/vrem-cli" thumbnail -s 128 "$prefix/share/vrem/icons/vrem.ico" \
       "$tmp/thumb-full.png" 2>&1 >/dev/null)
grep -qF "file=$prefix/" <<<"$libs" && grep -q "/vrem/libvrem-cli-commands.so" <<<"$libs" \
  || { echo "FAIL: the installed commands module was not loaded"; exit 1; }
cmp -s "$tmp/thumb.png" "$tmp/thumb-full.png" || { echo "FAIL: the two paths made different thumbnails"; exit 1; }
"$prefix/bin/vrem-cli" --version | grep -qx "vrem-cli [0-9][0-9.]*" || { echo "FAIL: vrem-cli --version"; exit 1; }
[ ! -e "$prefix/share/vrem/thumbnailers" ] || { echo "FAIL: the thumbnailer entry is in the data folder"; exit 1; }

# The installed editor answers --help and --version without a display.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/vrem" --version | grep -qx "vrem [0-9][0-9.]*" \
  || { echo "FAIL: vrem --version"; exit 1; }

meta="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$meta" ] || { echo "FAIL: no metainfo"; exit 1; }
command -v appstreamcli >/dev/null || { echo "FAIL: appstreamcli missing (scripts/deps.sh installs appstream)"; exit 1; }
# Pedantic, and not even a note: software centres show what the validator only hints at.
report=$(appstreamcli validate --pedantic --no-net "$meta" 2>&1) || { echo "FAIL: metainfo does not validate"; echo "$report"; exit 1; }
if grep -qE '^[EWIP]: ' <<<"$report"; then echo "FAIL: metainfo has notes:"; echo "$report"; exit 1; fi
# The release software centres list is the version being built.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
grep -qF "<release version=\"$version\"" "$meta" || { echo "FAIL: metainfo has no release $version"; exit 1; }
[ "$(grep -c '<screenshot[ >]' "$meta")" -ge 3 ] || { echo "FAIL: metainfo lacks its screenshots"; exit 1; }
# The whole tree: the metainfo's launchable must be the installed desktop entry.
appstreamcli validate-tree --no-net "$prefix" || { echo "FAIL: installed tree does not validate"; exit 1; }
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" || { echo "FAIL: launchable"; exit 1; }
for b in vrem vrem-cli; do
  grep -qF "<binary>$b</binary>" "$meta" || { echo "FAIL: metainfo does not provide $b"; exit 1; }
done
for t in $types; do
  grep -qF "<mediatype>$t</mediatype>" "$meta" || { echo "FAIL: metainfo lacks $t"; exit 1; }
done

for page in vrem vrem-cli; do
  man="$prefix/share/man/man1/$page.1"
  [ -f "$man" ] || { echo "FAIL: no man page $page(1)"; exit 1; }
  if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww "$man" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "FAIL: $page(1) renders with warnings:"; echo "$warnings"; exit 1; }
  fi
done
grep -qF 'Vellumarine/Vellumarine.ini' "$prefix/share/man/man1/vrem.1" || { echo "FAIL: vrem(1) names no settings file"; exit 1; }
grep -qF '.BR vrem-cli (1)' "$prefix/share/man/man1/vrem.1" || { echo "FAIL: vrem(1) lacks SEE ALSO vrem-cli(1)"; exit 1; }
echo "1 passed, 0 failed"
