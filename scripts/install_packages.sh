#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are missing; nothing when all are there.
# INSTALL_RECOMMENDS=no leaves out what the packages only recommend.
set -euo pipefail

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
options=(-y -qq)
[ "${INSTALL_RECOMMENDS:-yes}" = no ] && options+=(--no-install-recommends)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install "${options[@]}" "${missing[@]}"
