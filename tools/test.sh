#!/bin/bash
# The kit's test command: installs what is missing (Debian, as root), builds
# the kit twice (plain, and with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test of both builds with ctest; then builds the fuzz targets
# (clang, both sanitizers) and runs each for a minute (tools/fuzz-smoke.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh

jobs=$(nproc)
for variant in plain sanitize; do
  if [ "$variant" = plain ]; then dir=build; flags=(); else dir=build-sanitize; flags=(-DKIT_SANITIZE=ON); fi
  echo "=== $variant build ($dir)"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}"
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs")
done

bash tools/fuzz-smoke.sh
