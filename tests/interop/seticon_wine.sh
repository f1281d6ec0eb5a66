#!/usr/bin/env bash
# Puts an icon into small real Windows programs with vrem-cli seticon and has Windows (Wine)
# check the result: the program still runs and prints what it printed before, and the shell's
# ExtractIconExW gives the new icon, at 32 and 16 pixels, with the other groups still counted
# (and one group more for the programs that had no icon).
# Outside the main tests: it needs Wine and mingw (scripts/interop-deps.sh installs them).
#
#   tests/interop/seticon_wine.sh            builds vrem-cli in build-wine/ when needed
#   VREM_CLI=/path/to/vrem-cli tests/interop/seticon_wine.sh
#   VREM_WINE_KEEP=1 ...                    keeps the work folder, with the programs
#
# The 32-bit programs need Wine's 32-bit part (wine32:i386); without it their icons are still
# checked through ExtractIconExW, and running them is reported as skipped.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/tests/interop"
programs="$root/tests/fixtures/programs"

bash "$root/scripts/interop-deps.sh"

if [ "${VREM_WINE_XVFB:-0}" = 1 ] && [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a "$0" "$@"
fi

if [ -z "${VREM_CLI:-}" ]; then
  echo "== building vrem-cli in build-wine/"
  cmake -S "$root" -B "$root/build-wine" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-wine" -j2 --target vrem-cli >/dev/null
  VREM_CLI="$root/build-wine/bin/vrem-cli"
fi
[ -x "$VREM_CLI" ] || { echo "no vrem-cli at $VREM_CLI" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vrem-seticon-wine.XXXXXX")
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [ "${VREM_WINE_KEEP:-0}" = 1 ]; then
    echo "kept the programs in $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

echo "== building the test programs and program_icon.exe"
bash "$programs/build.sh" "$work" >/dev/null
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -Werror -std=c11 -o "$work/program_icon.exe" \
  "$here/wine/program_icon.c" -lgdi32 -luser32 -lshell32

echo "== making a fresh Wine prefix (this takes a while)"
start=$(date +%s)
wineboot -i >/dev/null 2>&1 || { echo "wineboot failed" >&2; exit 1; }
wineserver -w
wineserver -p 60
echo "   ready in $(( $(date +%s) - start )) s"

# The colour of a pixel of the large or small icon in program_icon.exe's output: RRGGBBAA.
pixel() { # OUTPUT large|small X Y
  awk -v which="$2" -v x="$3" -v y="$4" '
    $1 == which { on = 1; row = 0; next }
    on && NF > 3 { if (row == y) { print $(x + 1); exit } row++ }' "$1"
}
# Whether RRGGBBAA is within 16 per channel of RRGGBB and opaque.
near() { # RRGGBBAA RRGGBB
  python3 - "$1" "$2" <<'PY'
import sys
got, want = sys.argv[1], sys.argv[2]
ok = len(got) == 8 and got[6:] == "FF" and all(abs(int(got[i:i + 2], 16) - int(want[i:i + 2], 16)) <= 16 for i in (0, 2, 4))
sys.exit(0 if ok else 1)
PY
}

blue=283CDC # blue.ico's squares; the programs' own first icons are red or green
failed=0
printf '%-14s %-8s %-9s %-9s %-10s %-10s %s\n' program runs before after groups large/small result
# bare and strings have no icon (strings has a string table, bare no resources at all): they
# get one, so ExtractIconExW counts one group more.
for program in single64 many64 single32 many32 bare64 bare32 strings64 strings32; do
  exe="$work/$program.exe" new="$work/$program-new.exe"
  "$VREM_CLI" seticon -q "$exe" "$programs/blue.ico" -o "$new"
  wine "$work/program_icon.exe" "$exe" >"$work/$program-before.txt" 2>&1 || true
  wine "$work/program_icon.exe" "$new" >"$work/$program-after.txt" 2>&1 || true
  before=$(wine "$exe" 2>/dev/null | tr -d '\r' || true)
  after=$(wine "$new" 2>/dev/null | tr -d '\r' || true)
  if [ -z "$before" ] && [ "${program%32}" != "$program" ]; then
    runs="skipped" # no 32-bit Wine
  elif [ -n "$before" ] && [ "$before" = "$after" ]; then
    runs="same"
  else
    runs="DIFFERS"
  fi
  groupsBefore=$(awk '$1 == "groups" { print $2 }' "$work/$program-before.txt" | tr -d '\r')
  groupsAfter=$(awk '$1 == "groups" { print $2 }' "$work/$program-after.txt" | tr -d '\r')
  large=$(pixel "$work/$program-after.txt" large 4 4)
  small=$(pixel "$work/$program-after.txt" small 2 2)
  largeBefore=$(pixel "$work/$program-before.txt" large 4 4)
  groupsWanted=$groupsBefore
  case $program in bare* | strings*) groupsWanted=$(( ${groupsBefore:-0} + 1 )) ;; esac
  result=ok
  { [ "$runs" = DIFFERS ] || [ -z "$groupsAfter" ] || [ "$groupsWanted" != "$groupsAfter" ] ||
    ! near "${large:-none}" "$blue" || ! near "${small:-none}" "$blue" || near "${largeBefore:-none}" "$blue"; } &&
    result=FAIL
  [ "$result" = ok ] || failed=1
  printf '%-14s %-8s %-9s %-9s %-10s %-10s %s\n' "$program" "$runs" "${largeBefore:-none}" "${large:-none}" \
    "$groupsBefore/$groupsAfter" "${large:-none}/${small:-none}" "$result"
  [ "$runs" = same ] && echo "               prints: $after"
done

# Wine's own programs and libraries with icons (shell32.dll has 184 groups): every other
# resource must list as before and the first group must extract as the icon put in.
# (wrestool appends as many bytes as the group resource has after the .ico it rebuilds, for
# programs straight from a resource compiler too; the .ico is the first part.)
wineDir=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
if [ -d "$wineDir" ]; then
  size=$(stat -c %s "$programs/blue.ico")
  listed() { wrestool -l "$1" | grep -v -e '--type=3 ' -e '--type=14 ' | sed 's/ *offset=0x[0-9a-f]*//'; }
  checked=0
  for file in "$wineDir"/*.exe "$wineDir"/*.dll "$wineDir"/*.cpl; do
    wrestool -l "$file" 2>/dev/null | grep -q -e '--type=14 ' || continue
    checked=$((checked + 1))
    if ! "$VREM_CLI" seticon -q "$file" "$programs/blue.ico" -o "$work/wine.bin" 2>"$work/wine.err"; then
      echo "FAIL $(basename "$file"): $(cat "$work/wine.err")"; failed=1; continue
    fi
    group=$(wrestool -l "$work/wine.bin" | grep -m1 -e '--type=14 ' | sed "s/.*--name=\([^ ]*\) .*/\1/; s/'//g")
    wrestool -x -t14 -n "$group" "$work/wine.bin" -o "$work/wine.ico"
    if [ "$(listed "$file")" != "$(listed "$work/wine.bin")" ] || ! cmp -s -n "$size" "$work/wine.ico" "$programs/blue.ico"; then
      echo "FAIL $(basename "$file"): other resources or the new group differ"; failed=1
    fi
  done
  echo "Wine's own programs and libraries with icons: $checked rewritten and read back by wrestool"
fi
exit $failed
