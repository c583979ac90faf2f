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
exec "$ROOT/build/quillon" --dir "$DIR"
