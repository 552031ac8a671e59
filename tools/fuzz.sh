#!/usr/bin/env bash
# Runs the libFuzzer targets for a bounded time each, from the ASan + UBSan build that
# tools/sanitize.sh asan makes (this script builds the targets if needed).
#
#   bash tools/fuzz.sh [seconds] [target...]     targets: state preset impulse audio_file (default: all)
#
# New interesting inputs collect in build-asan/fuzz-corpus/<target>; the seeds in
# fuzz/corpus/<target> are only read. A failing input is written to build-asan/fuzz-artifacts/
# and the script exits non-zero; add it to fuzz/corpus/<target> once fixed, so that the
# fuzz_corpus_<target> ctest replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(state preset impulse audio_file)
build_dir=${TEV_SANITIZE_BUILD_DIR:-build-asan}

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    TEV_SANITIZE_TARGETS="${targets[*]/%/_fuzzer}" bash tools/sanitize.sh asan -R fuzz_corpus
fi
cmake --build "$build_dir" -j "${TEV_JOBS:-$(nproc)}" --target "${targets[@]/%/_fuzzer}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for target in "${targets[@]}"; do
    dict=fuzz/state.dict
    [ "$target" = impulse ] || [ "$target" = audio_file ] && dict=fuzz/impulse.dict
    corpus="$build_dir/fuzz-corpus/$target"
    artifacts="$build_dir/fuzz-artifacts"
    mkdir -p "$corpus" "$artifacts"
    echo "== $target: $seconds s"
    if ! "$build_dir/${target}_fuzzer" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -max_len=65536 \
        -dict="$dict" -artifact_prefix="$artifacts/$target-" -print_final_stats=1 \
        "$corpus" "fuzz/corpus/$target" > "$artifacts/$target.log" 2>&1; then
        status=1
        tail -n 60 "$artifacts/$target.log"
    fi
    grep -E "^#[0-9]+ +(INITED|DONE)|stat::number_of_executed_units|stat::average_exec_per_sec" "$artifacts/$target.log" || true
done
exit $status
