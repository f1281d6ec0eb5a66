#!/usr/bin/env bash
# The shell completions of vrem-cli against vrem-cli itself: bash's completes commands,
# each command's options as its --help lists them, --format values as convert takes them
# and input files by kind; zsh's and fish's are at least valid scripts with the same values.
set -euo pipefail
src=$1
cli=$2
dir=$src/data/completion
shopt -s extglob
source "$dir/vrem-cli.bash"

complete_words() { # the words of a command line, the last one being completed
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _vrem_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
fail() { echo "FAIL: $*"; exit 1; }

[ "$(complete_words vrem-cli con)" = convert ] || fail "con does not complete to convert"
[ "$(complete_words vrem-cli convert --fo | tr "\n" " ")" = "--force --format " ] || fail "convert --fo"

formats=$("$cli" convert --help | sed -n 's/^FORMAT: //p' | tr '|' '\n' | sort)
[ -n "$formats" ] || fail "no FORMAT line in convert --help"
[ "$(complete_words vrem-cli convert -f '')" = "$formats" ] || fail "bash --format values differ from: $formats"
for script in _vrem-cli vrem-cli.fish; do
  for f in $formats; do
    grep -q "\b$f\b" "$dir/$script" || fail "$script lacks the format $f"
  done
done

# Every option a command's --help lists is completed.
for command in convert extract ani info render theme check thumbnail formats appicon seticon; do
  offered=$(complete_words vrem-cli "$command" -)
  for option in $("$cli" "$command" --help | grep -oE '^ +(-[a-zA-Z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+'); do
    grep -qxF -- "$option" <<<"$offered" || fail "$command: $option is not completed"
    grep -qF -- "${option#--}" "$dir/_vrem-cli" || fail "zsh: $command: $option"
    grep -qF -- "-l ${option#--}" "$dir/vrem-cli.fish" || fail "fish: $command: $option"
  done
  for option in --quiet --verbose; do
    grep -qxF -- "$option" <<<"$offered" || fail "$command: $option is not completed"
  done
done

# Inputs by kind: icons for info, not other files.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
touch "$tmp/a.ico" "$tmp/b.CUR" "$tmp/notes.txt"
mkdir "$tmp/sub"
cd "$tmp"
[ "$(complete_words vrem-cli info '' | tr '\n' ' ')" = "a.ico b.CUR sub " ] || fail "info files: $(complete_words vrem-cli info '')"
# seticon: a program first, then an icon.
touch "$tmp/app.exe" "$tmp/lib.DLL"
[ "$(complete_words vrem-cli seticon '' | tr '\n' ' ')" = "app.exe lib.DLL sub " ] || fail "seticon programs: $(complete_words vrem-cli seticon '')"
[ "$(complete_words vrem-cli seticon app.exe '' | tr '\n' ' ')" = "a.ico sub " ] || fail "seticon icons: $(complete_words vrem-cli seticon app.exe '')"

if command -v zsh >/dev/null; then zsh -n "$dir/_vrem-cli" || fail "zsh syntax"; fi
if command -v fish >/dev/null; then fish -n "$dir/vrem-cli.fish" || fail "fish syntax"; fi
echo "completion ok"
