#!/usr/bin/env bash
# Builds the Windows x64 VST3 of the product (TEV_PRODUCT_ID, 32 by default) and the Windows host
# test with MinGW-w64 on Debian 12, into build-win/:
#   build-win/Tev32_artefacts/Release/VST3/<name>.vst3/Contents/x86_64-win/<name>.vst3
#   build-win/tests/host_tests.exe
# First it cross-builds static libpng and libjpeg-turbo from Debian's source packages into
# build-win/sysroot (once; they stay there until build-win is removed).
# Install the packages first with tools/deps-windows.sh. Extra arguments go to CMake.
# TEV_WINDOWS_BUILD_DIR overrides build-win, TEV_JOBS the number of parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
me=tools/build-windows.sh
triple=x86_64-w64-mingw32

fail() {
    echo "$me: $*" >&2
    exit 1
}

# Everything the build needs, checked before anything starts: one line if something is missing.
for tool in $triple-g++-posix $triple-gcc-posix $triple-windres $triple-objdump cmake c++ wine winepath; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool not found; run tools/deps-windows.sh"
done
[ -f /usr/$triple/lib/libz.a ] || fail "/usr/$triple/lib/libz.a not found (libz-mingw-w64-dev); run tools/deps-windows.sh"
[ -f /usr/src/googletest/CMakeLists.txt ] || fail "/usr/src/googletest not found (libgtest-dev); run tools/deps-windows.sh"
juce_config=$(ls /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake /usr/lib/cmake/JUCE-*/JUCEConfig.cmake 2>/dev/null | head -n 1 || true)
[ -n "$juce_config" ] || fail "JUCE's CMake package not found (juce-modules-source); run tools/deps-windows.sh"
juce_dir=$(dirname "$juce_config")

build_dir=${TEV_WINDOWS_BUILD_DIR:-build-win}
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
jobs=${TEV_JOBS:-$(nproc)}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
sysroot=$build_dir/sysroot
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# Unpacks Debian's source package $1 into $build_dir/src and prints its directory. Tries the
# candidate version first, then every other version the archive lists.
fetch_source() {
    local package=$1 src=$build_dir/src
    mkdir -p "$src"
    local existing
    existing=$(find "$src" -maxdepth 1 -type d -name "$2-*" | head -n 1)
    if [ -n "$existing" ]; then
        echo "$existing"
        return
    fi
    command -v dpkg-source >/dev/null 2>&1 || fail "dpkg-source not found (dpkg-dev); run tools/deps-windows.sh"
    local versions
    versions=$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -ruV)
    [ -n "$versions" ] || fail "no source package $package; run tools/deps-windows.sh (it adds deb-src entries)"
    local ok=0
    (cd "$src" && apt-get source -qq "$package" >"$src/$package.log" 2>&1) && ok=1
    if [ "$ok" -eq 0 ]; then
        for v in $versions; do
            (cd "$src" && apt-get source -qq "$package=$v" >>"$src/$package.log" 2>&1) && { ok=1; break; }
        done
    fi
    [ "$ok" -eq 1 ] || fail "apt-get source $package failed; see $src/$package.log"
    find "$src" -maxdepth 1 -type d -name "$2-*" | head -n 1
}

build_sysroot() {
    local png_src jpeg_src
    png_src=$(fetch_source libpng1.6 libpng1.6)
    jpeg_src=$(fetch_source libjpeg-turbo libjpeg-turbo)
    local common=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}")

    echo "== libpng ($(basename "$png_src")) -> $sysroot"
    cmake -S "$png_src" -B "$build_dir/deps/libpng" "${common[@]}" \
        -DCMAKE_INSTALL_PREFIX="$sysroot" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY=/usr/$triple/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$triple/include \
        >"$build_dir/deps/libpng.log" 2>&1 || fail "libpng configure failed; see $build_dir/deps/libpng.log"
    cmake --build "$build_dir/deps/libpng" -j "$jobs" --target install \
        >>"$build_dir/deps/libpng.log" 2>&1 || fail "libpng build failed; see $build_dir/deps/libpng.log"

    echo "== libjpeg-turbo ($(basename "$jpeg_src")) -> $sysroot"
    cmake -S "$jpeg_src" -B "$build_dir/deps/libjpeg" "${common[@]}" \
        -DCMAKE_INSTALL_PREFIX="$sysroot" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF \
        >"$build_dir/deps/libjpeg.log" 2>&1 || fail "libjpeg-turbo configure failed; see $build_dir/deps/libjpeg.log"
    cmake --build "$build_dir/deps/libjpeg" -j "$jobs" --target jpeg-static \
        >>"$build_dir/deps/libjpeg.log" 2>&1 || fail "libjpeg-turbo build failed; see $build_dir/deps/libjpeg.log"
    mkdir -p "$sysroot/include" "$sysroot/lib"
    cp "$build_dir/deps/libjpeg/libjpeg.a" "$sysroot/lib/"
    # JUCE's JPEG loader defines JPEG_INTERNALS, so jpegint.h must sit beside jpeglib.h.
    cp "$jpeg_src/jpeglib.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/jerror.h" "$jpeg_src/jpegint.h" "$sysroot/include/"
    # The Windows jconfig.h leaves "boolean" to rpcndr.h when that came first. JUCE includes
    # jpeglib.h inside a namespace of its own, after <windows.h>, and refers to the namespace's
    # boolean, so C++ always gets the typedef (the same type as rpcndr.h's).
    sed 's|^#ifndef __RPCNDR_H__\(.*\)$|#if !defined(__RPCNDR_H__) \|\| defined(__cplusplus)\1|' \
        "$build_dir/deps/libjpeg/jconfig.h" >"$sysroot/include/jconfig.h"
    grep -q 'defined(__cplusplus)' "$sysroot/include/jconfig.h" || fail "unexpected jconfig.h in $jpeg_src"
    touch "$sysroot/.complete"
}

mkdir -p "$build_dir/deps"
if [ ! -f "$sysroot/.complete" ]; then
    build_sysroot
fi

echo "== Tev Suite for Windows x64 -> $build_dir"
cmake -S . -B "$build_dir" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DTEV_WINDOWS_SYSROOT="$sysroot" \
    -DJUCE_DIR="$juce_dir" \
    -DTEV_BUILD_BENCHMARKS=OFF \
    "$@"
cmake --build "$build_dir" -j "$jobs"

product=$(sed -n 's/^TEV_PRODUCT_ID:STRING=//p' "$build_dir/CMakeCache.txt")
module=$(find "$build_dir" -path "*/VST3/*.vst3/Contents/x86_64-win/*.vst3" -type f | sort | head -n 1)
[ -n "$module" ] || fail "no VST3 module was built"
echo
echo "Built product $product for Windows x64:"
echo "  bundle: $(dirname "$(dirname "$(dirname "$module")")")"
echo "  module: $module ($(stat -c %s "$module") bytes)"
echo "  host test: $build_dir/tests/host_tests.exe"
echo "Test it under wine with: bash tools/test-windows.sh <Linux build dir, e.g. build>"
