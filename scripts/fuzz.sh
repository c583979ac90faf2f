#!/usr/bin/env bash
# Fuzzes with libFuzzer (address and undefined-behaviour sanitizers on), stopping at the first
# crash, hang (10 s for one input) or sanitizer report:
#   expcalc  the expression calculator: random expressions and variable definitions
#   sheet    the sheet readers: random .xlsx, .xls, tab and comma text files
# Installs clang and the libFuzzer runtime when they are missing, builds the driver alone in
# ./build-fuzz and runs it.
#
#   bash scripts/fuzz.sh [seconds] [expcalc|sheet]      (default 3600 s: an hour; expcalc)
#
# The corpus grows in build-fuzz/corpus (build-fuzz/corpus-sheet for the readers), seeded from
# tests/fuzz/corpus (corpus-sheet); a failing input is written to build-fuzz/artifacts/.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
SECONDS_TO_RUN="${1:-3600}"
DRIVER="${2:-expcalc}"
BUILD="$ROOT/build-fuzz"

bash "$ROOT/scripts/deps.sh" clang libclang-rt-14-dev

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILLON_FUZZ=ON >/dev/null
cmake --build "$BUILD" --target "fuzz_$DRIVER"

mkdir -p "$BUILD/artifacts"
if [ "$DRIVER" = sheet ]; then
  mkdir -p "$BUILD/corpus-sheet"
  cp -n "$ROOT"/tests/fuzz/corpus-sheet/* "$BUILD/corpus-sheet/"
  # libfreexl keeps what it allocated for some damaged files it gives up on: not ours to report.
  export LSAN_OPTIONS="suppressions=$ROOT/tests/fuzz/sheet.lsan.supp"
  exec "$BUILD/tests/fuzz/fuzz_sheet" "$BUILD/corpus-sheet" \
    -max_total_time="$SECONDS_TO_RUN" -timeout=10 -max_len=65536 -rss_limit_mb=4096 \
    -artifact_prefix="$BUILD/artifacts/" -print_final_stats=1
fi
mkdir -p "$BUILD/corpus"
cp -n "$ROOT"/tests/fuzz/corpus/* "$BUILD/corpus/"
exec "$BUILD/tests/fuzz/fuzz_expcalc" "$BUILD/corpus" \
  -dict="$ROOT/tests/fuzz/expcalc.dict" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=10 -max_len=4096 -rss_limit_mb=4096 \
  -artifact_prefix="$BUILD/artifacts/" -print_final_stats=1
