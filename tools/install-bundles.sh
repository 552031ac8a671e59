#!/usr/bin/env bash
# Copies the built VST3 and LV2 bundles into ~/.vst3 and ~/.lv2 (or, with --system, into
# /usr/local/lib/vst3 and /usr/local/lib/lv2), strips the installed modules of their symbol
# tables (the build's own copies keep them) and says where they went.
# Usage: tools/install-bundles.sh [build-dir] [--system]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
vst3_dir="$HOME/.vst3"
lv2_dir="$HOME/.lv2"
for arg in "$@"; do
    case "$arg" in
        --system) vst3_dir=/usr/local/lib/vst3; lv2_dir=/usr/local/lib/lv2 ;;
        -*) echo "unknown option: $arg" >&2; exit 2 ;;
        *) build_dir=$arg ;;
    esac
done
[ -d "$build_dir" ] || { echo "no build directory '$build_dir': build first (tools/bootstrap.sh)" >&2; exit 1; }

mkdir -p "$vst3_dir" "$lv2_dir"
found=0
while IFS= read -r -d '' bundle; do
    case "$bundle" in
        *.vst3) target="$vst3_dir" ;;
        *.lv2) target="$lv2_dir" ;;
    esac
    rm -rf "${target:?}/$(basename "$bundle")"
    cp -R "$bundle" "$target/"
    find "$target/$(basename "$bundle")" -name "*.so" -type f -exec strip --strip-unneeded {} +
    echo "installed $target/$(basename "$bundle")"
    found=$((found + 1))
done < <(find "$build_dir" -path "*_artefacts/*" \( -name "*.vst3" -o -name "*.lv2" \) -type d -prune -print0)
[ "$found" -gt 0 ] || { echo "no bundles found under $build_dir" >&2; exit 1; }
echo "$found bundles installed into $vst3_dir and $lv2_dir"
