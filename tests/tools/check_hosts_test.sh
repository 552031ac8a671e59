#!/usr/bin/env bash
# tools/check-hosts.sh against stand-in hosts that record their arguments: the flags each host
# gets, every bundle checked even after a failure, and a failing or missing host failing the run.
# Usage: check_hosts_test.sh <repository root>
set -uo pipefail
root=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/../check_steps.sh"

# Stand-in hosts: each appends its arguments to calls.txt, one line a call; the validator fails on
# a bundle named in FAIL_VALIDATOR, pluginval ends without SUCCESS on one named in QUIET_PLUGINVAL.
mkdir -p "$scratch/hosts/bin"
cat > "$scratch/hosts/bin/validator" <<'HOST'
#!/usr/bin/env bash
echo "validator $*" >> "$CALLS"
[ -n "${FAIL_VALIDATOR:-}" ] && [[ "$*" == *"$FAIL_VALIDATOR"* ]] && { echo "Result: 536 tests passed, 1 tests failed"; exit 1; }
echo "Result: 537 tests passed, 0 tests failed"
HOST
cat > "$scratch/hosts/bin/pluginval" <<'HOST'
#!/usr/bin/env bash
echo "pluginval $*" >> "$CALLS"
[ -n "${QUIET_PLUGINVAL:-}" ] && [[ "$*" == *"$QUIET_PLUGINVAL"* ]] && exit 0
echo SUCCESS
HOST
chmod +x "$scratch/hosts/bin/validator" "$scratch/hosts/bin/pluginval"

build=$scratch/build
mkdir -p "$build/Tev1_artefacts/Release/VST3/Tev One.vst3/Contents" "$build/Tev2_artefacts/Release/VST3/Tev Two.vst3"
mkdir -p "$build/Tev1_artefacts/Release/LV2/Tev One.lv2"
export CALLS=$scratch/calls.txt

run() {
    rm -f "$CALLS"
    TEV_HOSTS_DIR=$scratch/hosts bash "$root/tools/check-hosts.sh" "$@" > "$scratch/out.txt" 2>&1
}
output_has() { grep -qF -- "$1" "$scratch/out.txt"; }
calls_are() { [ "$(cat "$CALLS")" = "$1" ]; }

one="$build/Tev1_artefacts/Release/VST3/Tev One.vst3"
two="$build/Tev2_artefacts/Release/VST3/Tev Two.vst3"
both_hosts_on_both="validator -e $one
pluginval --strictness-level 10 --skip-gui-tests --validate $one
validator -e $two
pluginval --strictness-level 10 --skip-gui-tests --validate $two"

run "$build"
check "passing hosts pass the run" [ $? -eq 0 ]
check "each VST3 bundle gets the validator with -e and pluginval at strictness 10 without editor tests" calls_are "$both_hosts_on_both"
check "the closing line counts the bundles" output_has "check-hosts: all 2 VST3 bundles pass the validator and pluginval at strictness 10"

FAIL_VALIDATOR="Tev One" run "$build"
check "a validator failure fails the run" [ $? -eq 1 ]
check "the other bundle and the other host still run" calls_are "$both_hosts_on_both"
check "the failure is named" output_has "check-hosts: 1 host runs failed: validator on Tev One"
check "the failed run's log is shown" output_has "Result: 536 tests passed, 1 tests failed"

QUIET_PLUGINVAL="Tev Two" run "$build"
check "pluginval without SUCCESS fails the run" [ $? -eq 1 ]
check "that failure is named" output_has "check-hosts: 1 host runs failed: pluginval on Tev Two"

rm -f "$scratch/out.txt"
TEV_HOSTS_DIR=$scratch/nowhere bash "$root/tools/check-hosts.sh" "$build" > "$scratch/out.txt" 2>&1
check "missing hosts fail the run" [ $? -eq 1 ]
check "missing hosts are named with where they were looked for" output_has "check-hosts: no host at $scratch/nowhere/bin/validator"

mkdir -p "$scratch/empty"
run "$scratch/empty"
check "a build without VST3 bundles fails the run" [ $? -eq 1 ]
check "it says so" output_has "check-hosts: no VST3 bundle under $scratch/empty"

run "$scratch/missing"
check "a missing build folder fails the run" [ $? -eq 1 ]

if [ $failures -gt 0 ]; then
    echo "check_hosts_test: $failures checks failed"
    exit 1
fi
