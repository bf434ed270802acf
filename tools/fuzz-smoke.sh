#!/bin/bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for a short time, starting
# from the committed seeds and earlier findings. Any crash, sanitizer report,
# leak, time-out or memory blow-up fails the script. tools/test.sh calls it.
#
#   tools/fuzz-smoke.sh [target...]        default: every target
#
# Environment: FUZZ_SECONDS (per target, default 60), FUZZ_BUILD_DIR
# (default build-fuzz), FUZZ_JOBS (targets run at the same time, default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
dir=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${FUZZ_JOBS:-1}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(kurvo unclasp glyfop tfmprep afmgen otfprep install_record)

echo "=== fuzz build ($dir)"
CC=clang CXX=clang++ cmake -S . -B "$dir" -DKIT_FUZZ=ON -DKIT_TESTS=OFF -DKIT_STATIC=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

# One target: a fresh working corpus from the seeds, the earlier findings
# replayed first, then fuzzing for $seconds seconds.
run_target() {
    local t=$1
    local work=$dir/fuzz-work/$t
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    cp tests/fuzz/corpus/"$t"/* "$work/corpus/"
    local extra=()
    [ -d tests/fuzz/regressions/"$t" ] && extra+=(tests/fuzz/regressions/"$t")
    local dict=()
    [ -f tests/fuzz/"$t".dict ] && dict=(-dict=tests/fuzz/"$t".dict)
    # -close_fd_mask=3: the programs' console text goes nowhere; libFuzzer
    # and the sanitizers still report on the original standard error.
    if UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} "$dir/fuzz/fuzz_$t" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -malloc_limit_mb=1024 -close_fd_mask=3 -print_final_stats=1 \
        -artifact_prefix="$work/artifacts/" "$work/corpus" "${extra[@]}" >"$work/log" 2>&1; then
        echo "fuzz_$t: ok  $(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$work/log" | tail -1 | sed -E 's/ *(lim|exec\/s|rss|L|MS):.*//')" \
             "$(grep -E '^stat::number_of_executed_units' "$work/log" | sed 's/stat::number_of_executed_units: */runs /')"
        return 0
    fi
    echo "fuzz_$t: FINDING (log and input below)"
    tail -n 80 "$work/log"
    ls -l "$work/artifacts"
    # The input itself, so that a finding on another machine can be replayed
    # (base64 -d > file; build-fuzz/fuzz/fuzz_TARGET file).
    local input
    for input in "$work/artifacts"/*; do
        [ -f "$input" ] && [ "$(stat -c %s "$input")" -le 65536 ] && { echo "base64 of $(basename "$input"):"; base64 "$input"; }
    done
    return 1
}

failed=0
pids=()
names=()
for t in "${targets[@]}"; do
    run_target "$t" &
    pids+=($!)
    names+=("$t")
    if [ ${#pids[@]} -ge "$jobs" ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
        names=("${names[@]:1}")
    fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done

if [ $failed -ne 0 ]; then
    echo "fuzz smoke: FAILED"
    exit 1
fi
echo "fuzz smoke: all targets ran ${seconds}s without a finding"
