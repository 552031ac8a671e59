#!/usr/bin/env bash
# Checks the Windows build of tools/build-windows.sh (build-win/, or TEV_WINDOWS_BUILD_DIR)
# against a Linux build of the same tree:
#   1. objdump -p: the VST3 module exports InitDll, ExitDll and GetPluginFactory, and the module
#      and the host test import Windows system DLLs only (no MinGW runtime, no zlib DLL);
#   2. the Linux host test renders a fixed input with fixed parameters through the Linux module;
#   3. the Windows host test runs under wine, in a prefix of its own under the Windows build dir:
#      name, buses, parameters, audio and state as on Linux, and the same render, which must
#      match the Linux one within 1e-6;
#   4. the cabinet (product 53) imports a WAV impulse and plays through it: the Linux
#      cabinet_check writes the impulse and its render, the Windows one under wine imports the
#      same file and must match the render within 1e-6.
# Usage: tools/test-windows.sh <Linux build dir, e.g. build>
# The Linux build dir must be configured; its host_tests and product VST3 are brought up to date.
set -euo pipefail
cd "$(dirname "$0")/.."
me=tools/test-windows.sh
triple=x86_64-w64-mingw32

fail() {
    echo "$me: $*" >&2
    exit 1
}

[ $# -ge 1 ] || fail "usage: $me <Linux build dir, e.g. build>"
linux_dir=$1
win_dir=${TEV_WINDOWS_BUILD_DIR:-build-win}
for tool in $triple-objdump wine wineboot wineserver winepath cmake; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool not found; run tools/deps-windows.sh"
done
jobs=${TEV_JOBS:-$(nproc)}
[ -f "$win_dir/CMakeCache.txt" ] || fail "no Windows build in $win_dir; run tools/build-windows.sh"
[ -f "$linux_dir/CMakeCache.txt" ] || fail "no Linux build in $linux_dir; run tools/bootstrap.sh"

product=$(sed -n 's/^TEV_PRODUCT_ID:STRING=//p' "$win_dir/CMakeCache.txt")
linux_product=$(sed -n 's/^TEV_PRODUCT_ID:STRING=//p' "$linux_dir/CMakeCache.txt")
[ "$product" = "$linux_product" ] || fail "the Windows build wraps product $product, the Linux build $linux_product"
target=Tev$(echo "$product" | tr -c '[:alnum:]\n' '_')

win_module=$(find "$win_dir/${target}_artefacts" -path "*/VST3/*.vst3/Contents/x86_64-win/*.vst3" -type f 2>/dev/null | head -n 1)
win_host=$win_dir/tests/host_tests.exe
win_cabinet=$win_dir/tests/cabinet_check.exe
[ -n "$win_module" ] || fail "no Windows VST3 module in $win_dir; run tools/build-windows.sh"
[ -f "$win_host" ] || fail "no $win_host; run tools/build-windows.sh"
[ -f "$win_cabinet" ] || fail "no $win_cabinet; run tools/build-windows.sh"

# --- 1. Exports and imports --------------------------------------------------------------------
# DLLs every Windows x64 installation has (and wine provides); the MinGW runtime DLLs
# (libstdc++-6, libgcc_s_seh-1, libwinpthread-1) and zlib1 are not among them.
system_dlls='^(kernel32|user32|gdi32|ole32|oleaut32|advapi32|shell32|comdlg32|comctl32|shlwapi|imm32|winmm|ws2_32|wsock32|wininet|version|rpcrt4|dxgi|d2d1|dwrite|d3d11|dwmapi|uxtheme|setupapi|crypt32|msvcrt|ucrtbase|ntdll|opengl32|api-ms-win-[a-z0-9-]+)\.dll$'

check_imports() {
    local file=$1 dump bad=()
    dump=$($triple-objdump -p "$file")
    local imports
    imports=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort -fu)
    [ -n "$imports" ] || fail "no imports found in $file"
    while read -r dll; do
        echo "$dll" | tr '[:upper:]' '[:lower:]' | grep -Eq "$system_dlls" || bad+=("$dll")
    done <<<"$imports"
    [ ${#bad[@]} -eq 0 ] || fail "$(basename "$file") imports non-system DLLs: ${bad[*]}"
    echo "  $(basename "$file") imports: $(echo "$imports" | tr '\n' ' ')"
}

echo "== Exports and imports"
exports=$($triple-objdump -p "$win_module" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p')
for symbol in InitDll ExitDll GetPluginFactory; do
    echo "$exports" | grep -qx "$symbol" || fail "$(basename "$win_module") does not export $symbol"
done
echo "  $(basename "$win_module") exports: $(echo "$exports" | tr '\n' ' ')"
$triple-objdump -f "$win_module" | grep -q 'file format pei-x86-64' || fail "$win_module is no PE32+ x86-64 DLL"
check_imports "$win_module"
check_imports "$win_host"
check_imports "$win_cabinet"

# --- 2. Linux reference render -----------------------------------------------------------------
echo "== Linux reference render ($linux_dir)"
cmake --build "$linux_dir" -j "$jobs" --target host_tests cabinet_check "${target}_VST3" >/dev/null
linux_module=$(find "$linux_dir/${target}_artefacts" -path "*/VST3/*.vst3/Contents/x86_64-linux/*.so" -type f | head -n 1)
[ -n "$linux_module" ] || fail "no Linux VST3 module in $linux_dir"
render_dir=$(cd "$win_dir" && pwd)/render
mkdir -p "$render_dir"
reference=$render_dir/linux-product-$product.f32
rm -f "$reference"
"$linux_dir/tests/host_tests" --plugin "$linux_module" --product "$product" \
    --write-render "$reference" --gtest_filter='HostedModule.WritesRender' --gtest_brief=1
[ -s "$reference" ] || fail "the Linux host test wrote no render to $reference"
cabinet_impulse=$render_dir/cabinet-impulse.wav
cabinet_reference=$render_dir/linux-cabinet.f32
rm -f "$cabinet_impulse" "$cabinet_reference"
"$linux_dir/tests/cabinet_check" --write "$cabinet_impulse" "$cabinet_reference"

# --- 3. Windows host test under wine -----------------------------------------------------------
export WINEPREFIX
WINEPREFIX=$(cd "$win_dir" && pwd)/wineprefix
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
echo "== Windows host test under wine ($WINEPREFIX)"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    # Once per prefix; no Mono or Gecko prompts (overridden above), no display: windows go to
    # wine's null graphics driver.
    echo "  initialising the wine prefix"
    wineboot -i </dev/null >/dev/null 2>&1 || true
    wineserver -w
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
    wineserver -w
    [ -f "$WINEPREFIX/system.reg" ] || fail "wineboot did not create $WINEPREFIX"
fi
status=0
wine "$win_host" --plugin "$(winepath -w "$win_module")" --product "$product" \
    --compare-render "$(winepath -w "$reference")" </dev/null || status=$?
wineserver -w || true
[ "$status" -eq 0 ] || fail "the Windows host test failed under wine (exit $status)"
echo "Windows module of product $product passes under wine and matches the Linux render."

# --- 4. The cabinet's WAV import under wine ----------------------------------------------------
echo "== Cabinet impulse import under wine"
wine "$win_cabinet" --compare "$(winepath -w "$cabinet_impulse")" "$(winepath -w "$cabinet_reference")" </dev/null || status=$?
wineserver -w || true
[ "$status" -eq 0 ] || fail "the Windows cabinet check failed under wine (exit $status)"
echo "The Windows build imports a WAV impulse for the cabinet and plays it as the Linux build does."
