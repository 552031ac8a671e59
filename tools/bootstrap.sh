#!/usr/bin/env bash
# From a fresh Debian 12 machine to a built plug-in: installs the packages, configures and
# builds everything (plug-in bundles, tests, benchmarks, tev-render), renders the built-in demo
# signal through the product and tells where the demo and the bundles are.
# Extra arguments go to CMake, e.g. -DTEV_PRODUCT_ID=55.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh
build_dir=${TEV_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build_dir" -j "$(nproc)"

product=$(sed -n 's/^TEV_PRODUCT_ID:STRING=//p' "$build_dir/CMakeCache.txt")
artefacts=$(find "$build_dir" -maxdepth 1 -type d -name "Tev*_artefacts" | sort)
echo
echo "Built product $product. Plug-in bundles:"
find $artefacts -maxdepth 3 \( -name "*.vst3" -o -name "*.lv2" \) -print | sed 's/^/  /'
find $artefacts -path "*Standalone*" -type f -perm -u+x -print | sed 's/^/  standalone: /'
[ ! -x "$build_dir/tev-suite" ] || echo "  every model in one application: $build_dir/tev-suite"
echo "Install them with: bash tools/install-bundles.sh $build_dir"

# Something to listen to straight away, no input file needed.
if [ -x "$build_dir/tev-render" ]; then
    demo="$(cd "$build_dir" && pwd)/demo.wav"
    "$build_dir/tev-render" --demo "$demo" >/dev/null
    echo
    echo "Demo render of product $product (built-in signal, no input file): $demo"
    echo "Render your own files with: $build_dir/tev-render --help"
fi
