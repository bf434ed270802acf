#!/bin/bash
# The whole road (kurvofont) against ps2pk and afm2tfm over the 35 fonts of
# fonts-urw-base35: installs what is missing (Debian, as root), builds the
# programs in build-bench (plain, RelWithDebInfo) and runs bench/road.py.
# Prints one table and writes it to bench/results/road-latest.txt (or the
# file named by --out). Extra arguments go to bench/road.py (--runs N).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

dir=build-bench
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="${BENCH_BUILD_TYPE:-RelWithDebInfo}" -DKIT_SANITIZE=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" --target kurvofont unclasp glyfop kurvo tfmprepA tfmprepG
c++ -O2 -Wall -Wextra -o "$dir/run_commands" bench/run_commands.cpp

/usr/bin/python3 bench/road.py --bin "$dir/bin" --runner "$dir/run_commands" --work "$dir/road-work" \
  --build-type "${BENCH_BUILD_TYPE:-RelWithDebInfo}" --out bench/results/road-latest.txt "$@"
