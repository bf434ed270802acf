#!/bin/bash
# The kit's test command. By default: installs what is missing (Debian, as
# root), builds the kit in build/ and runs every test of that build with
# ctest. --full also installs texlive-fonts-extra, whose fonts of the CI
# sample then run too, builds the kit in build-sanitize/ with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test of that
# build, and runs the fuzz smoke (tools/fuzz-smoke.sh: the fuzz targets built
# with clang, each run for a minute). CI runs --full.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    cat <<'EOF'
usage: tools/test.sh [--full]

  (none)   install what is missing, build in build/, run every test (ctest)
  --full   as above with texlive-fonts-extra installed (its fonts of the
           CI sample run too), then the build with AddressSanitizer and
           UndefinedBehaviorSanitizer in build-sanitize/ with every test,
           then the fuzz smoke (tools/fuzz-smoke.sh); what CI runs
EOF
}

full=0
for arg in "$@"; do
    case $arg in
        --full) full=1 ;;
        -h|--help) usage; exit 0 ;;
        *) echo "tools/test.sh: unknown argument '$arg'" >&2; usage >&2; exit 2 ;;
    esac
done

if [ $full -eq 1 ]; then bash tools/install-deps.sh --extra; else bash tools/install-deps.sh; fi

jobs=$(nproc)
variants=(plain)
[ $full -eq 1 ] && variants+=(sanitize)
for variant in "${variants[@]}"; do
    if [ "$variant" = plain ]; then dir=build; flags=(); else dir=build-sanitize; flags=(-DKIT_SANITIZE=ON); fi
    echo "=== $variant build ($dir)"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}"
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && ctest --output-on-failure -j"$jobs")
done

if [ $full -eq 1 ]; then
    bash tools/fuzz-smoke.sh
fi
