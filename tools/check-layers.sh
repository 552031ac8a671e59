#!/usr/bin/env bash
# Checks that each folder includes only folders below it, bottom up:
#   catalog/ <- engines/ <- plugin/ <- gui/ <- tools/
# that no JUCE header appears in catalog/ or engines/, and that an engine family includes neither
# the engine interface above it nor another family (the shared primitives in engines/dsp/ are
# below every family). Prints each offending line and fails if there is one.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

allowed_for() {
    case $1 in
        catalog) echo "catalog" ;;
        engines) echo "catalog engines" ;;
        plugin) echo "catalog engines plugin" ;;
        gui) echo "catalog engines plugin gui" ;;
        tools) echo "catalog engines plugin gui tools" ;;
    esac
}

failures=0
report() {
    echo "layer check: $1"
    failures=$((failures + 1))
}

for layer in catalog engines plugin gui tools; do
    [ -d "$layer" ] || continue
    allowed=" $(allowed_for "$layer") "
    while IFS= read -r line; do
        file=${line%%:*}
        target=$(sed -n 's/.*#include *"\([^"/]*\)\/.*/\1/p' <<<"$line")
        [ -n "$target" ] || continue
        case $target in
            catalog | engines | plugin | gui | tools | tests | bench | fuzz)
                [[ $allowed == *" $target "* ]] || report "$line (a $layer/ file includes $target/)" ;;
        esac
    done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$layer" || true)
done

# Plain C++ below plugin/: no JUCE.
while IFS= read -r line; do
    report "$line (JUCE below plugin/)"
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](juce_|JuceHeader)' catalog engines || true)

# Inside engines/: a family sees the shared primitives and itself, never the adapters above it
# or a sibling family.
for family in engines/*/; do
    family=${family%/}
    name=${family#engines/}
    while IFS= read -r line; do
        target=$(sed -n 's/.*#include *"engines\/\([^"]*\)".*/\1/p' <<<"$line")
        [ -n "$target" ] || continue
        case $target in
            dsp/* | "$name"/*) ;;
            *) report "$line ($family/ includes engines/$target)" ;;
        esac
    done < <(grep -rn --include='*.h' --include='*.cpp' '#[[:space:]]*include[[:space:]]*"engines/' "$family" || true)
done

if [ "$failures" -gt 0 ]; then
    echo "layer check: $failures include(s) against the layers"
    exit 1
fi
echo "layer check: every include points down the layers"
