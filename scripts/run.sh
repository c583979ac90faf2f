#!/usr/bin/env bash
# Builds Quillon and starts it in a data directory (default ./data). On first run the directory
# gets a new embedded database QLNS5.FDB holding the demo template.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DIR="${1:-$ROOT/data}"
bash "$ROOT/scripts/build.sh"
mkdir -p "$DIR"
DIR="$(cd "$DIR" && pwd)"
if [ ! -e "$DIR/QLNS5.FDB" ] && [ ! -e "$DIR/QLNS3.FDB" ] && [ ! -e "$DIR/online.txt" ]; then
  "$ROOT/build/quillon" init-db --demo --dir "$DIR"
fi
cd "$DIR"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found (DISPLAY / WAYLAND_DISPLAY unset): the window needs one." >&2
  echo "For a window without a screen use QT_QPA_PLATFORM=offscreen; to print use: build/quillon print --help" >&2
fi
exec "$ROOT/build/quillon" --dir "$DIR"
