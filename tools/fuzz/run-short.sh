#!/usr/bin/env bash
# Builds the fuzz drivers with clang (libFuzzer, address and undefined-behaviour
# sanitizers) and runs each for a short while on a seed corpus. The drivers
# run one after the other, FUZZ_SECONDS each (12 by default): the pass takes
# that times the number of drivers, and ./test waits for it.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${FUZZ_SECONDS:-12}"
build="$top/build-fuzz"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DTALERON_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$build" -j "$(nproc)" > /dev/null
status=0
for driver in "$build"/fuzz_*; do
  [ -x "$driver" ] || continue
  name="$(basename "$driver")"
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds="$top/tools/fuzz/seeds/$name"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  if "$driver" -max_total_time="$seconds" -max_len=65536 -timeout=10 -print_final_stats=1 "$corpus" > "$build/$name.log" 2>&1; then
    echo "fuzz $name: ok ($(grep -Eo 'stat::number_of_executed_units: [0-9]+' "$build/$name.log" | grep -Eo '[0-9]+' || echo '?') runs)"
  else
    echo "fuzz $name: FAILED"
    tail -n 40 "$build/$name.log"
    status=1
  fi
done
exit $status
