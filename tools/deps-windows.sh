#!/usr/bin/env bash
# Installs what the Windows x64 VST3 cross build and its wine test need on Debian 12: the
# MinGW-w64 compilers (posix threads), wine, MinGW zlib, the JUCE and GoogleTest packages the
# build shares with Linux, and source package access for libpng and libjpeg-turbo, which
# tools/build-windows.sh cross-builds into build-win/sysroot.
set -euo pipefail

packages=(
    build-essential cmake ccache pkg-config dpkg-dev
    juce-modules-source libgtest-dev
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-tools libz-mingw-w64-dev
    wine wine64
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# apt-get source needs deb-src entries. Debian 12 lists its archives either as one-line entries
# (sources.list, *.list) or as deb822 stanzas (*.sources); add matching deb-src entries in a file
# of our own when none exist.
has_deb_src() {
    grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list && return 0
    grep -qsiE '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources && return 0
    return 1
}

added_sources=0
if ! has_deb_src; then
    one_line=$(grep -hsE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true)
    if [ -n "$one_line" ]; then
        printf '# Source entries for tools/deps-windows.sh (apt-get source)\n%s\n' "$one_line" \
            | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/tev-deb-src.list >/dev/null
        added_sources=1
    fi
    stanzas=""
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        [ "$(basename "$f")" = tev-deb-src.sources ] && continue
        # Each stanza whose Types include "deb" becomes a deb-src stanza; other fields are kept.
        stanzas+=$(awk '
            function flush() { if (keep && body != "") printf "Types: deb-src\n%s\n", body; body = ""; keep = 0 }
            /^[[:space:]]*$/ { flush(); next }
            /^#/ { next }
            tolower($1) == "types:" { for (i = 2; i <= NF; ++i) if ($i == "deb") keep = 1; next }
            tolower($1) == "enabled:" && tolower($2) == "no" { keep = 0; body = body "Enabled: no\n"; next }
            { body = body $0 "\n" }
            END { flush() }' "$f")
        stanzas+=$'\n'
    done
    if [ -n "$(echo "$stanzas" | tr -d '[:space:]')" ]; then
        printf '%s' "$stanzas" | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/tev-deb-src.sources >/dev/null
        added_sources=1
    fi
    if [ "$added_sources" -eq 0 ]; then
        echo "tools/deps-windows.sh: no Debian archive found in /etc/apt/sources.list*; cannot add deb-src entries" >&2
        exit 1
    fi
    echo "Added deb-src entries for apt-get source."
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# The source indexes are needed even when every package is already there.
if [ "$added_sources" -eq 1 ] || [ ${#missing[@]} -gt 0 ] || ! apt-cache showsrc libpng1.6 2>/dev/null | grep -q '^Package:'; then
    "${sudo_cmd[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -eq 0 ]; then
    echo "All Windows build packages are installed."
    exit 0
fi
echo "Installing: ${missing[*]}"
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
