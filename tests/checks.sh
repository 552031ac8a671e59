# Sourced by the shell tests: `check DESCRIPTION COMMAND...` runs the command, prints "ok: ..."
# or "FAILED: ..." and counts the failures in $failures, so that a test reports every check
# before it fails.
failures=0
check() {
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}
