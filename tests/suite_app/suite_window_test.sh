#!/usr/bin/env bash
# tev-suite in a real window under Xvfb, on a machine without a sound card:
#  - `--product 32` comes up with the plate's panel and the title "Tev Suite — Tev Quartz Veil",
#    though no audio device is open; a picture of the window is taken;
#  - a second start with `--product 55` shows the instrument, with its on-screen keyboard;
#  - a start without --product opens the last model, the Model menu switches to another model
#    in the running application (the processor swap), and Options > Audio/MIDI Settings...
#    opens the device dialog, which the quit closes;
#  - SIGTERM ends the application as its Quit does, with exit code 0 and the last model and each
#    model's state in the settings file;
#  - a damaged settings file gives the defaults and is kept aside; a bad id, and a start
#    without a display, are one line on stderr with exit code 1 and no window.
# Exit 77 (skipped) without Xvfb, xdotool or ImageMagick (tools/deps.sh installs them).
# Usage: suite_window_test.sh TEV_SUITE WORK_DIR [PICTURE_DIR]   (pictures default to WORK_DIR)
set -euo pipefail

app=$1
work=$2
pictures=${3:-$2}
# A build of a few targets (the sanitizer stages) may not have the application.
[ -x "$app" ] || { echo "SKIP: $app is not built"; exit 77; }
for tool in xvfb-run xdotool xprop import identify; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (bash tools/deps.sh)"; exit 77; }
done
if [ -z "${TEV_SUITE_TEST_DISPLAY:-}" ]; then
    # A screen taller than the instruments' window.
    exec env TEV_SUITE_TEST_DISPLAY=1 xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi

rm -rf "$work"
mkdir -p "$work/config" "$pictures"
export XDG_CONFIG_HOME=$work/config
settings="$XDG_CONFIG_HOME/Tev Suite/tev-suite.settings"

source "$(dirname "$0")/../check_steps.sh"

# The pointer out of the way, so that no tooltip opens over the panel.
xdotool mousemove 0 0

pid=
start() {
    "$app" "$@" >"$work/stdout.log" 2>"$work/stderr.log" &
    pid=$!
}
# The visible window whose title holds $1, or nothing after 30 seconds.
window_named() {
    timeout 30 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true
}
stop() {
    kill -TERM "$pid"
    local rc=0
    wait "$pid" || rc=$?
    check "SIGTERM ends the application with exit code 0 (got $rc)" test "$rc" -eq 0
    [ ! -s "$work/stderr.log" ] || { echo "stderr:"; cat "$work/stderr.log"; }
}
# The window shows model $1 ("Tev Quartz Veil"); its picture goes to $2 if given.
expect_window() {
    local name=$1 picture=${2:-} id
    id=$(window_named "$name")
    check "a window for $name comes up" test -n "$id"
    [ -n "$id" ] || return 0
    # xprop in the C locale shows the title's UTF-8 bytes as octal escapes: the em dash is
    # \342\200\224 (xdotool would show them decoded as Latin-1 once more).
    check "its title is \"Tev Suite — $name\" in UTF-8" \
        test "$(LC_ALL=C xprop -id "$id" -notype WM_NAME)" = "WM_NAME = \"Tev Suite \\342\\200\\224 $name\""
    if [ -n "$picture" ]; then
        sleep 1.5  # the panel's first paints
        import -window "$id" "$pictures/$picture"
        local width colours
        width=$(identify -format %w "$pictures/$picture")
        colours=$(identify -format %k "$pictures/$picture")
        check "$picture: the panel is drawn at full width (${width} px wide, ${colours} colours)" \
            test "$width" -ge 1100 -a "$colours" -gt 1000
    fi
    window=$id
}
has_value() { grep -q "<VALUE name=\"$1\" val=\"$2" "$settings"; }

# The plate, without any audio device.
start --product 32
expect_window "Tev Quartz Veil" suite-app.png
stop
check "the settings keep the plate as the last model" has_value lastProduct 32
check "the settings keep the plate's state" has_value state32 ""

# A second start with another model: the instrument and its keyboard.
start --product 55
expect_window "Tev Garnet Regent" suite-app-instrument.png
stop
check "the instrument is the last model now" has_value lastProduct 55
check "the plate's state is still kept" has_value state32 ""
check "the instrument's state is kept" has_value state55 ""

# Without --product: the last model; then the Model menu's first family, first model.
start
expect_window "Tev Garnet Regent"
if [ -n "${window:-}" ]; then
    xdotool mousemove --window "$window" 25 12 click 1
    sleep 0.5
    xdotool key Down Right Return
    expect_window "Tev Basalt Sprint" suite-app-switched.png
    # Options > Audio/MIDI Settings...: the device dialog, left open for the quit.
    xdotool mousemove --window "$window" 90 12 click 1
    sleep 0.5
    xdotool key Down Return
    dialog=$(window_named "Audio/MIDI Settings")
    check "Options > Audio/MIDI Settings... opens the device dialog" test -n "$dialog"
    if [ -n "$dialog" ]; then
        sleep 1
        import -window "$dialog" "$pictures/suite-app-settings.png"
    fi
    xdotool mousemove 0 0
fi
stop
check "the model chosen in the menu is the last model" has_value lastProduct 2
check "each model's state is kept" bash -c 'for id in 2 32 55; do grep -q "name=\"state$id\"" "$1" || exit 1; done' _ "$settings"

# A damaged settings file: the defaults (the plate), and the file kept beside the new one.
printf '<PROPERTIES>\xff\xfe<VALUE name="lastProduct" val="55"/>' > "$settings"
damaged_sum=$(md5sum < "$settings")
start
expect_window "Tev Quartz Veil"
stop
check "the damaged file is kept as tev-suite.settings.damaged" \
    test "$(md5sum < "$settings.damaged" 2>/dev/null)" = "$damaged_sum"
check "a new settings file is written" has_value lastProduct 32

# A bad id: one line on stderr, exit 1, no window.
rc=0
"$app" --product 99 >"$work/stdout.log" 2>"$work/stderr.log" || rc=$?
check "--product 99 exits with 1 (got $rc)" test "$rc" -eq 1
check "--product 99 says why on one line" test "$(wc -l < "$work/stderr.log")" -eq 1 -a -s "$work/stderr.log"
check "--product 99 opens no window" test -z "$(xdotool search --name "Tev Suite" 2>/dev/null || true)"

# No display: one line on stderr, exit 1, and the settings as they were.
before=$(md5sum < "$settings")
rc=0
env -u DISPLAY "$app" --product 40 >"$work/stdout.log" 2>"$work/stderr.log" || rc=$?
check "without a display it exits with 1 (got $rc)" test "$rc" -eq 1
check "without a display it says so on one line" \
    bash -c 'test "$(wc -l < "$1")" -eq 1 && grep -q "cannot open the display" "$1"' _ "$work/stderr.log"
check "without a display the settings are left as they were" test "$(md5sum < "$settings")" = "$before"

echo
if [ "$failures" -gt 0 ]; then
    echo "$failures window checks failed"
    exit 1
fi
echo "all window checks passed"
