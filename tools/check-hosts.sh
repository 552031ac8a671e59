#!/usr/bin/env bash
# Runs the independent hosts on every VST3 bundle of a build: the Steinberg validator with its
# extensive tests (-e) and pluginval at strictness 10 without its editor tests, which need no
# display. Any failure fails the run, after every bundle has had its turn.
#
#   bash tools/check-hosts.sh [BUILD_DIR]     (default build)
#
# The hosts are prebuilt in ../shared/hosts/ beside the repository (TEV_HOSTS_DIR names another
# folder). Each run's output goes to BUILD_DIR/host-checks/; a failed one is also printed.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${1:-build}
hosts_dir=${TEV_HOSTS_DIR:-../shared/hosts}
validator=$hosts_dir/bin/validator
pluginval=$hosts_dir/bin/pluginval

for host in "$validator" "$pluginval"; do
    if [ ! -x "$host" ]; then
        echo "check-hosts: no host at $(realpath -m "$host"): the hosts belong in ../shared/hosts/ beside the repository (or set TEV_HOSTS_DIR)" >&2
        exit 1
    fi
done
if [ ! -d "$build_dir" ]; then
    echo "check-hosts: no build folder $build_dir" >&2
    exit 1
fi

bundles=()
while IFS= read -r -d '' bundle; do
    bundles+=("$bundle")
done < <(find "$build_dir" -path "*_artefacts/*" -name "*.vst3" -type d -prune -print0 | sort -z)
if [ ${#bundles[@]} -eq 0 ]; then
    echo "check-hosts: no VST3 bundle under $build_dir" >&2
    exit 1
fi

logs=$build_dir/host-checks
mkdir -p "$logs"
started=$SECONDS
failed=()

# Runs one host on one bundle into its log; on failure prints the end of the log.
check() {
    local name=$1 log=$2
    shift 2
    if "$@" < /dev/null > "$log" 2>&1; then
        return 0
    fi
    echo "check-hosts: $name failed; the end of $log:" >&2
    tail -n 40 "$log" >&2
    return 1
}

for bundle in "${bundles[@]}"; do
    name=$(basename "$bundle" .vst3)
    bundle_started=$SECONDS
    results=()
    if check "validator on $name" "$logs/$name.validator.log" "$validator" -e "$bundle"; then
        results+=("validator: $(grep -o '[0-9]* tests passed' "$logs/$name.validator.log" | tail -n 1)")
    else
        failed+=("validator on $name")
        results+=("validator: FAILED")
    fi
    # pluginval ends its output with SUCCESS; a hang ends with the timeout.
    if check "pluginval on $name" "$logs/$name.pluginval.log" \
        timeout 900 env -u DISPLAY "$pluginval" --strictness-level 10 --skip-gui-tests --validate "$bundle"; then
        if [ "$(tail -n 1 "$logs/$name.pluginval.log")" = "SUCCESS" ]; then
            results+=("pluginval: SUCCESS")
        else
            echo "check-hosts: pluginval on $name exited 0 without SUCCESS; see $logs/$name.pluginval.log" >&2
            failed+=("pluginval on $name")
            results+=("pluginval: FAILED")
        fi
    else
        failed+=("pluginval on $name")
        results+=("pluginval: FAILED")
    fi
    echo "check-hosts: $name: ${results[0]}, ${results[1]} ($((SECONDS - bundle_started)) s)"
done

if [ ${#failed[@]} -gt 0 ]; then
    list=$(printf ', %s' "${failed[@]}")
    echo "check-hosts: ${#failed[@]} host runs failed: ${list:2}" >&2
    exit 1
fi
echo "check-hosts: all ${#bundles[@]} VST3 bundles pass the validator and pluginval at strictness 10 ($((SECONDS - started)) s)"
