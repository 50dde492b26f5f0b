#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on its sample bank (embedded engine).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "There is no display here. Run the program under a virtual one:"
  echo "  xvfb-run -a -s '-screen 0 1280x800x24' build/bin/pytalnik"
  echo "or with QT_QPA_PLATFORM=offscreen to start it without any window on screen."
  exit 1
fi
exec build/bin/pytalnik "$@"
