#!/usr/bin/env bash
# Builds the suite with clang under a sanitizer and runs its tests.
#
#   bash tools/sanitize.sh asan [ctest args]   AddressSanitizer + UndefinedBehaviorSanitizer in
#                                              build-asan; the same build carries libFuzzer
#                                              coverage and the fuzz targets (tools/fuzz.sh)
#   bash tools/sanitize.sh tsan [ctest args]   ThreadSanitizer in build-tsan
#
# Any report fails the test that caused it. TEV_SANITIZE_TARGETS="a b" builds only those targets
# (CI builds a few); extra arguments go to ctest, e.g. -R 'Concurrency'. The first build of a
# configuration compiles JUCE once more, about ten minutes on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
shift || true
case "$mode" in
    asan)
        flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link -fsanitize-ignorelist=$PWD/tools/sanitize-ignorelist.txt"
        extra=(-DTEV_BUILD_FUZZERS=ON)
        export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
        export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
        ;;
    tsan)
        flags="-fsanitize=thread"
        extra=()
        export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
        ;;
    *)
        echo "usage: $0 asan|tsan [ctest arguments]" >&2
        exit 2
        ;;
esac

build_dir=${TEV_SANITIZE_BUILD_DIR:-build-$mode}
jobs=${TEV_JOBS:-$(nproc)}
cmake -S . -B "$build_dir" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$flags -fno-omit-frame-pointer" \
    -DCMAKE_CXX_FLAGS="$flags -fno-omit-frame-pointer" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" -DCMAKE_MODULE_LINKER_FLAGS="$flags" \
    -DTEV_BUILD_BENCHMARKS=OFF "${extra[@]}"

if [ -n "${TEV_SANITIZE_TARGETS:-}" ]; then
    # shellcheck disable=SC2086
    cmake --build "$build_dir" -j "$jobs" --target $TEV_SANITIZE_TARGETS
else
    cmake --build "$build_dir" -j "$jobs"
fi

ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --timeout 1800 "$@"
