#!/usr/bin/env bash
# Builds vrem if needed and starts the editor. Arguments go to the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "vrem: no display found; run it under a virtual one: xvfb-run -a ./scripts/run.sh" >&2
  exit 1
fi
exec ./build/bin/vrem "$@"
