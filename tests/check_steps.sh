# Sourced by the shell tests: `check DESCRIPTION COMMAND...` runs the command, prints "ok: ..."
# or "FAILED: ...", and counts the failures in $failures for the test's closing line.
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
