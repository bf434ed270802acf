#!/bin/bash
# The kit's benchmark: installs what is missing (Debian, as root), builds the
# kit in build-bench (plain, RelWithDebInfo like the default build) and
# measures unclasp, glyfop and kurvo on the fonts of fonts-urw-base35 and on
# synthetic fonts of growing size, against t1disasm and cat. Prints one table
# and writes it to bench/results/latest.txt (or the file named by --out).
# Extra arguments go to bench/bench.py (--runs N, --synthetic-runs N, ...).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

dir=build-bench
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="${BENCH_BUILD_TYPE:-RelWithDebInfo}" -DKIT_SANITIZE=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" --target unclasp glyfop kurvo kit_fontbuilder_cli
c++ -O2 -Wall -Wextra -o "$dir/run_commands" bench/run_commands.cpp

/usr/bin/python3 bench/bench.py --bin "$dir/bin" --runner "$dir/run_commands" \
  --fontbuilder "$dir/tests/kit_fontbuilder" --work "$dir/bench-work" \
  --build-type "${BENCH_BUILD_TYPE:-RelWithDebInfo}" --out bench/results/latest.txt "$@"
