#!/usr/bin/env bash
# Builds Quillon and runs every test (offscreen, each test on its own new embedded database).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/build.sh"
rm -rf "$ROOT/build/testrun"
mkdir -p "$ROOT/build/testrun"
cd "$ROOT/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 "$@"
