# Shared by the render-against-sox scripts (sourced, with the repository root as the working
# directory and build_dir set): checks for tev-render and sox, makes stereo white noise at 48 kHz
# in "$work/noise.wav" (removed on exit), 60 s unless noise_seconds says otherwise, and times
# commands in CPU seconds.
render="$build_dir/tev-render"
[ -x "$render" ] || { echo "no $render: build first (bash tools/bootstrap.sh)" >&2; exit 1; }
command -v sox > /dev/null || { echo "sox is not installed (bash tools/deps.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -V1 -n -r 48000 -c 2 -b 32 -e floating-point "$work/noise.wav" synth "${noise_seconds:-60}" whitenoise vol 0.5

# CPU seconds of one command, user plus system, from bash's own accounting of the child.
cpu_seconds() {
    local TIMEFORMAT='%3U %3S' report
    report=$( { time "$@" > /dev/null 2>&1; } 2>&1 )
    awk '{ printf "%.3f", $1 + $2 }' <<< "$report"
}

# The fastest of five runs, so that a busy machine does not decide the result.
best_of_five() {
    local best="" t
    for _ in 1 2 3 4 5; do
        t=$(cpu_seconds "$@")
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
    echo "$best"
}
