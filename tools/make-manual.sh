#!/usr/bin/env bash
# The manual's model pages in docs/models/, from the catalog: tev-render --manual writes the
# Markdown pages and the index, tev-snapshot each model's panel picture.
#   bash tools/make-manual.sh [BUILD_DIR]           writes them (default build directory: build)
#   bash tools/make-manual.sh [BUILD_DIR] --check   writes the pages into a scratch folder and
#       fails when they differ from docs/models/ or a page's picture is missing (ctest manual_check)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$source_dir/build
check=false
for arg in "$@"; do
    case "$arg" in
        --check) check=true ;;
        -*) echo "make-manual: unknown option $arg" >&2; exit 2 ;;
        *) build_dir=$arg ;;
    esac
done
render=$build_dir/tev-render
snapshot=$build_dir/tev-snapshot
docs=$source_dir/docs/models
[ -x "$render" ] || { echo "make-manual: no $render: build tev-render first" >&2; exit 1; }

if $check; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    "$render" --manual "$scratch" > "$scratch/pictures.txt"
    status=0
    if ! diff -r -u --exclude='*.png' --exclude=pictures.txt "$docs" "$scratch" >&2; then
        echo "make-manual: docs/models differs from the catalog; run: bash tools/make-manual.sh $build_dir" >&2
        status=1
    fi
    while read -r id stem; do
        [ -f "$docs/$stem.png" ] || { echo "make-manual: docs/models/$stem.png (product $id) is missing" >&2; status=1; }
    done < "$scratch/pictures.txt"
    [ "$status" -ne 0 ] || echo "docs/models matches the catalog: $(wc -l < "$scratch/pictures.txt") model pages"
    exit "$status"
fi

[ -x "$snapshot" ] || { echo "make-manual: no $snapshot: build tev-snapshot first" >&2; exit 1; }
command -v pngquant >/dev/null || { echo "make-manual: pngquant is missing (bash tools/deps.sh)" >&2; exit 1; }
rm -rf "$docs"
mkdir -p "$docs"
"$render" --manual "$docs" | while read -r id stem; do
    # Drawn at 0.8 of the smallest panel width and reduced to a palette: about 50 kB a picture.
    "$snapshot" --product "$id" --width 990 --scale 0.8 --out "$docs/$stem.png" >/dev/null
    pngquant --quality 60-85 --speed 1 --strip --force --output "$docs/$stem.png" "$docs/$stem.png"
done
echo "wrote $(find "$docs" -name '*.md' | wc -l) pages and $(find "$docs" -name '*.png' | wc -l) pictures into docs/models ($(du -sh "$docs" | cut -f1))"
