#!/usr/bin/env bash
# Fuzzes the expression calculator with libFuzzer (address and undefined-behaviour sanitizers on):
# random expressions and variable definitions, stopping at the first crash, hang (10 s for one
# input) or sanitizer report. Installs clang and the libFuzzer runtime when they are missing, builds
# the driver alone in ./build-fuzz and runs it.
#
#   bash scripts/fuzz.sh [seconds]      (default 3600: an hour)
#
# The corpus grows in build-fuzz/corpus (seeded from tests/fuzz/corpus); a failing input is written
# to build-fuzz/artifacts/.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_TO_RUN="${1:-3600}"
BUILD="$ROOT/build-fuzz"

bash "$ROOT/scripts/deps.sh" clang libclang-rt-14-dev

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILLON_FUZZ=ON >/dev/null
cmake --build "$BUILD" --target fuzz_expcalc

mkdir -p "$BUILD/corpus" "$BUILD/artifacts"
cp -n "$ROOT"/tests/fuzz/corpus/* "$BUILD/corpus/"
exec "$BUILD/tests/fuzz/fuzz_expcalc" "$BUILD/corpus" \
  -dict="$ROOT/tests/fuzz/expcalc.dict" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=10 -max_len=4096 -rss_limit_mb=4096 \
  -artifact_prefix="$BUILD/artifacts/" -print_final_stats=1
