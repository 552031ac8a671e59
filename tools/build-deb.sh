#!/usr/bin/env bash
# Writes the Debian packages of what a build holds into OUT_DIR, one package per format:
#   tev-suite-vst3   the VST3 bundles, in /usr/lib/vst3
#   tev-suite-lv2    the LV2 bundles, in /usr/lib/lv2
#   tev-suite-tools  tev-render and tev-snapshot, in /usr/bin, with manual pages
#   tev-suite        the Tev Suite app, every model in one window, in /usr/bin with its desktop
#                    entry and icon
#   tev-suite-doc    the manual's model pages (docs/models), in /usr/share/doc/tev-suite-doc
# A package is written only when the build holds something for it; the suite's build
# (tools/build-suite.sh) and a single product's build both work. Bundles of a product id that
# has no catalog model (the host test's fallback product) are left out.
# The control templates, copyright and changelog are in packaging/; the Debian version is the
# changelog's, whose upstream part must be the build's project version.
# Usage: tools/build-deb.sh BUILD_DIR OUT_DIR
set -euo pipefail

fail() { echo "build-deb: $*" >&2; exit 1; }
[ $# -eq 2 ] || { echo "usage: tools/build-deb.sh BUILD_DIR OUT_DIR" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
packaging=$source_dir/packaging
[ -f "$1/CMakeCache.txt" ] || fail "'$1' is not a CMake build directory"
build_dir=$(cd "$1" && pwd)
mkdir -p "$2"
out_dir=$(cd "$2" && pwd)

for tool in dpkg-deb dpkg-shlibdeps dpkg-architecture strip gzip help2man; do
    command -v "$tool" >/dev/null || fail "$tool is missing; install the packaging tools with: bash tools/deps.sh"
done

# The version: the changelog's top entry, checked against the build.
changelog_head=$(head -n 1 "$packaging/changelog")
deb_version=$(sed -n '1s/^[a-z0-9.+-]* (\([^)]*\)).*/\1/p' "$packaging/changelog")
project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[ -n "$deb_version" ] || fail "cannot read the version from packaging/changelog: '$changelog_head'"
[ "${deb_version%-*}" = "$project_version" ] \
    || fail "packaging/changelog is at $deb_version but the build is version $project_version: add a changelog entry"
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
# Dates in the packages (manual pages, file times) are the changelog entry's, so that the same
# build gives the same packages.
changelog_date=$(sed -n 's/^ -- .*>  //p' "$packaging/changelog" | head -n 1)
SOURCE_DATE_EPOCH=$(date -d "$changelog_date" +%s)
export SOURCE_DATE_EPOCH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/debian"
printf 'Source: tev-suite\n' > "$work/debian/control"

render=$build_dir/tev-render
[ -x "$render" ] || render=

# A product id from its artefacts folder (Tev32_artefacts), and whether the catalog has a model
# for it. Without a built tev-render every bundle counts as a model.
product_of() { sed -n 's|.*/Tev\([0-9]*\)_artefacts/.*|\1|p' <<<"$1"; }
has_model() {
    [ -z "$render" ] && return 0
    "$render" --describe "$1" --json | grep -q '"model": true'
}
subtitle_of() {
    [ -z "$render" ] && return 0
    "$render" --describe "$1" --json | sed -n 's/^  "subtitle": "\(.*\)",$/\1/p'
}

# Starts a package's tree: its name, and the doc folder every package has.
root_of() { echo "$work/debian/$1"; }
start_package() {
    local root
    root=$(root_of "$1")
    mkdir -p "$root/DEBIAN" "$root/usr/share/doc/$1"
    printf '\nPackage: %s\nArchitecture: any\n' "$1" >> "$work/debian/control"
    install -m 644 "$packaging/copyright" "$root/usr/share/doc/$1/copyright"
    gzip -9n < "$packaging/changelog" > "$root/usr/share/doc/$1/changelog.Debian.gz"
    install -D -m 644 "$packaging/lintian-overrides" "$root/usr/share/lintian/overrides/$1"
}

# Strips an ELF file the way Debian's packaging helpers do: a plug-in module down to its
# dynamic symbols, a program of all its symbols.
strip_elf() {
    case "$1" in
        */usr/bin/*) strip --remove-section=.comment --remove-section=.note "$1" ;;
        *) strip --strip-unneeded --remove-section=.comment --remove-section=.note "$1" ;;
    esac
}

# Copies each bundle of a format (VST3 or LV2) into the package's folder; prints its models'
# description lines.
add_bundles() {
    local format=$1 dest=$2 bundle id name subtitle
    mkdir -p "$dest"
    while IFS= read -r -d '' bundle; do
        id=$(product_of "$bundle")
        if [ -n "$id" ] && ! has_model "$id"; then
            continue
        fi
        name=$(basename "$bundle")
        [ ! -e "$dest/$name" ] || fail "two bundles named '$name' in $build_dir"
        cp -R "$bundle" "$dest/"
        subtitle=$(subtitle_of "$id")
        echo "  ${name%.*}${subtitle:+: $subtitle}"
    done < <(find "$build_dir" -path "*_artefacts/*/$format/*.${format,,}" -type d -prune -print0 | sort -z)
}

# Fills in the control file, fixes owners' modes and writes the .deb.
finish_package() {
    local name=$1 description_lines=$2 extra_depends=${3:-} root depends size elf=()
    root=$(root_of "$name")
    find "$root" -path "$root/DEBIAN" -prune -o -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +
    [ ! -d "$root/usr/bin" ] || chmod 755 "$root"/usr/bin/*
    while IFS= read -r -d '' f; do
        if [ "$(head -c 4 "$f" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]; then
            strip_elf "$f"
            elf+=("$f")
        fi
    done < <(find "$root" -path "$root/DEBIAN" -prune -o -type f -print0)
    depends=
    if [ ${#elf[@]} -gt 0 ]; then
        depends=$(cd "$work" && dpkg-shlibdeps -O -e"${elf[@]}" 2>"$work/shlibdeps.log" | sed -n 's/^shlibs:Depends=//p') \
            || { cat "$work/shlibdeps.log" >&2; fail "dpkg-shlibdeps failed for $name"; }
    fi
    depends=$depends${extra_depends:+${depends:+, }$extra_depends}
    size=$(du -sk --apparent-size --exclude=DEBIAN "$root" | cut -f1)
    {
        sed -e "s|@VERSION@|$deb_version|" -e "s|@ARCH@|$arch|" -e "s|@INSTALLED_SIZE@|$size|" \
            -e "s|@DEPENDS@|$depends|" "$packaging/control/$name" | sed '/^Depends: $/d'
        printf '%s\n' "$description_lines" | sed '/^$/d'
    } > "$root/DEBIAN/control"
    (cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
    chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
    find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
    local deb="$out_dir/${name}_${deb_version}_$(sed -n 's/^Architecture: //p' "$root/DEBIAN/control").deb"
    dpkg-deb --build --root-owner-group -Zxz "$root" "$deb" >/dev/null
    echo "wrote $deb ($(stat -c %s "$deb") bytes, installed ${size} KiB)"
}

written=0

# Plug-in bundles, one package per format.
for format in VST3 LV2; do
    name=tev-suite-${format,,}
    start_package "$name"
    models=$(add_bundles "$format" "$(root_of "$name")/usr/lib/${format,,}")
    if [ -z "$models" ]; then
        rm -rf "$(root_of "$name")"
        continue
    fi
    finish_package "$name" "$models"
    written=$((written + 1))
done

# A program into /usr/bin of a package, with its manual page made from its --help.
add_program() {
    local package=$1 program=$2 root summary
    root=$(root_of "$package")
    mkdir -p "$root/usr/bin" "$root/usr/share/man/man1"
    install -m 755 "$build_dir/$program" "$root/usr/bin/$program"
    summary=$(sed -n "s/^$program: //p" "$packaging/man-summaries")
    help2man --no-info --section=1 --name="$summary" --output="$work/$program.1" "$build_dir/$program" \
        || fail "help2man could not run $program --help and --version"
    gzip -9n < "$work/$program.1" > "$root/usr/share/man/man1/$program.1.gz"
}

# The command-line tools.
tools=()
for tool in tev-render tev-snapshot; do
    [ -x "$build_dir/$tool" ] && tools+=("$tool")
done
if [ ${#tools[@]} -gt 0 ]; then
    name=tev-suite-tools
    start_package "$name"
    for tool in "${tools[@]}"; do
        add_program "$name" "$tool"
    done
    finish_package "$name" ""
    written=$((written + 1))
fi

# The app, with its desktop entry and icon. JUCE opens the X11 libraries at run time, so
# dpkg-shlibdeps cannot see them: they are named here.
if [ -x "$build_dir/tev-suite" ]; then
    name=tev-suite
    start_package "$name"
    add_program "$name" tev-suite
    root=$(root_of "$name")
    install -D -m 644 "$packaging/tev-suite.desktop" "$root/usr/share/applications/tev-suite.desktop"
    install -D -m 644 "$packaging/tev-suite.svg" "$root/usr/share/icons/hicolor/scalable/apps/tev-suite.svg"
    finish_package "$name" "" "libx11-6, libxext6, libxrandr2, libxinerama1, libxcursor1"
    written=$((written + 1))
fi

# The manual, which every package's description points to.
if [ -f "$source_dir/docs/models/README.md" ]; then
    name=tev-suite-doc
    start_package "$name"
    cp -R "$source_dir/docs/models" "$(root_of "$name")/usr/share/doc/$name/models"
    finish_package "$name" ""
fi

[ "$written" -gt 0 ] || fail "$build_dir holds no bundles and no tools to package"
