#!/usr/bin/env bash
# Builds the whole suite: the 61 catalog models as VST3 and LV2 bundles, the application
# tev-suite that plays any of them, and tev-render, into build-suite/ (or $TEV_BUILD_DIR). The
# JUCE modules and the processor are compiled once; each product adds only its wrappers. Each
# product's own standalone app is left out unless asked for (-DTEV_STANDALONE_APPS=ON), and so
# are tests and benchmarks (-DTEV_BUILD_TESTS=ON); other extra arguments go to CMake as well.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh
build_dir=${TEV_BUILD_DIR:-build-suite}
started=$(date +%s)
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTEV_BUILD_SUITE=ON \
    -DTEV_BUILD_TESTS=OFF -DTEV_BUILD_BENCHMARKS=OFF "$@"
cmake --build "$build_dir" -j "$(nproc)"
elapsed=$(( $(date +%s) - started ))

artefacts=$(find "$build_dir" -maxdepth 1 -type d -name "Tev*_artefacts" | sort)
vst3=$(find $artefacts -maxdepth 3 -name "*.vst3" -type d | wc -l)
lv2=$(find $artefacts -maxdepth 3 -name "*.lv2" -type d | wc -l)
standalone=$(find $artefacts -path "*/Standalone/*" -type f -perm -u+x | wc -l)
echo
echo "Built the suite in $(( elapsed / 60 )) min $(( elapsed % 60 )) s: $vst3 VST3 bundles, $lv2 LV2 bundles under $build_dir/Tev*_artefacts/Release/."
if [ -x "$build_dir/tev-suite" ]; then
    echo "The application for all of them: $build_dir/tev-suite (--product N opens model N)"
fi
if [ "$standalone" -gt 0 ]; then
    echo "$standalone standalone apps of their own, one per product, beside the bundles."
fi
echo "Install them with: bash tools/install-bundles.sh $build_dir"
echo "or make Debian packages of them with: bash tools/build-deb.sh $build_dir debs"
