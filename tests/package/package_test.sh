#!/usr/bin/env bash
# Builds the Debian packages of a build with tools/build-deb.sh and checks them:
#  - every model bundle of the build is in its format's package, in /usr/lib/vst3 or
#    /usr/lib/lv2, and a product without a catalog model is not;
#  - the tools and the app are in /usr/bin with their manual pages, the app with its desktop
#    entry and icon, the manual in tev-suite-doc; every package has its copyright and
#    changelog; files belong to root, programs are 0755 and everything else 0644; every ELF file
#    is stripped; Depends names the C library; no maintainer scripts;
#  - lintian reports no error and no warning;
#  - dpkg, into a scratch root, installs an older version holding a bundle that the new one
#    dropped, upgrades to the new one (the dropped bundle is gone, what is left is exactly the
#    package's files), leaves a user's own copies in ~/.vst3 and ~/.lv2 as they were, and
#    removes everything on purge.
# Exit 77 (skipped) when the packaging tools are missing; tools/deps.sh installs them.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build_dir=$1
source_dir=$2
for tool in dpkg-deb dpkg-shlibdeps lintian help2man; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (bash tools/deps.sh)"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../check_steps.sh"

bash "$source_dir/tools/build-deb.sh" "$build_dir" "$work/debs"
deb_of() { find "$work/debs" -name "$1_*.deb" | head -n 1; }
# The paths a package holds, one a line ("/usr/lib/vst3/X.vst3/"), listed once per package.
contents_of() {
    local list=$work/contents/$(basename "$1").txt
    if [ ! -f "$list" ]; then
        mkdir -p "$work/contents"
        dpkg-deb --contents "$1" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' | sed 's|^\./|/|' > "$list"
    fi
    cat "$list"
}
only_paths() { # only_paths DEB REGEX: every path of the package matches REGEX
    ! contents_of "$1" | grep -vE "$2" >/dev/null
}

# The bundles each format's package must hold, from the build's artefacts.
render=$build_dir/tev-render
for format in vst3 lv2; do
    deb=$(deb_of "tev-suite-$format")
    expected=0
    while IFS= read -r -d '' bundle; do
        id=$(sed -n 's|.*/Tev\([0-9]*\)_artefacts/.*|\1|p' <<<"$bundle")
        name=$(basename "$bundle")
        if "$render" --describe "$id" --json | grep -q '"model": true'; then
            expected=$((expected + 1))
            check "$format package holds product $id as /usr/lib/$format/$name" \
                grep -qxF "/usr/lib/$format/$name/" <(contents_of "$deb")
            while IFS= read -r -d '' file; do
                relative=${file#"$bundle"}
                check "$format package has $name$relative" grep -qxF "/usr/lib/$format/$name$relative" <(contents_of "$deb")
            done < <(find "$bundle" -type f -print0)
        else
            check "$format package leaves out product $id, which has no model" \
                bash -c '[ -z "$1" ] || ! grep -qF "/$2" <(dpkg-deb --contents "$1")' _ "$deb" "$name"
        fi
    done < <(find "$build_dir" -path "*_artefacts/*/${format^^}/*.$format" -type d -prune -print0)
    if [ "$expected" -gt 0 ]; then
        check "$format package exists" test -f "$deb"
        check "$format package holds only /usr/lib/$format and its docs" \
            only_paths "$deb" "^/(|usr/|usr/lib/|usr/lib/$format/.*|usr/share/|usr/share/doc/.*|usr/share/lintian/.*)\$"
    fi
done

tools_deb=$(deb_of tev-suite-tools)
check "tools package exists" test -f "$tools_deb"
for tool in tev-render tev-snapshot; do
    check "tools package has /usr/bin/$tool" grep -qxF "/usr/bin/$tool" <(contents_of "$tools_deb")
    check "tools package has the manual page of $tool" grep -qxF "/usr/share/man/man1/$tool.1.gz" <(contents_of "$tools_deb")
done
if [ -x "$build_dir/tev-suite" ]; then
    app_deb=$(deb_of tev-suite)
    for path in /usr/bin/tev-suite /usr/share/man/man1/tev-suite.1.gz /usr/share/applications/tev-suite.desktop \
                /usr/share/icons/hicolor/scalable/apps/tev-suite.svg; do
        check "app package has $path" grep -qxF "$path" <(contents_of "$app_deb")
    done
    # The desktop entry, the manual page from tev-suite --help, and in Depends the X11 libraries
    # that JUCE opens at run time.
    mkdir -p "$work/app"
    dpkg-deb --extract "$app_deb" "$work/app"
    if command -v desktop-file-validate >/dev/null; then
        check "the desktop entry validates" desktop-file-validate "$work/app/usr/share/applications/tev-suite.desktop"
    fi
    check "the desktop entry starts tev-suite from the Audio menu" \
        grep -qx 'Categories=AudioVideo;Audio;' "$work/app/usr/share/applications/tev-suite.desktop"
    check "the manual page comes from tev-suite --help" \
        bash -c 'zcat "$1" | grep -q "Audio/MIDI Settings"' _ "$work/app/usr/share/man/man1/tev-suite.1.gz"
    check "app package Depends names libx11-6 and libxext6" \
        bash -c 'dpkg-deb --field "$1" Depends | grep -q "libx11-6" && dpkg-deb --field "$1" Depends | grep -q "libxext6"' _ "$app_deb"
fi

doc_deb=$(deb_of tev-suite-doc)
check "doc package exists, for every architecture" test "$(dpkg-deb --field "$doc_deb" Architecture)" = all
check "doc package has the manual's index" grep -qxF /usr/share/doc/tev-suite-doc/models/README.md <(contents_of "$doc_deb")
for page in "$source_dir"/docs/models/*; do
    check "doc package has $(basename "$page")" grep -qxF "/usr/share/doc/tev-suite-doc/models/$(basename "$page")" <(contents_of "$doc_deb")
done

for deb in "$work"/debs/*.deb; do
    package=$(dpkg-deb --field "$deb" Package)
    listing=$(dpkg-deb --contents "$deb")
    check "$package: every file belongs to root" bash -c '! grep -v " root/root " <<<"$1"' _ "$listing"
    check "$package: programs 0755, other files 0644, folders 0755" bash -c '! awk '\''
        $1 ~ /^d/ && $1 != "drwxr-xr-x" { bad = 1 }
        $1 ~ /^-/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { bad = 1 }
        $1 ~ /^-/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" { bad = 1 }
        END { exit bad ? 0 : 1 }'\'' <<<"$1"' _ "$listing"
    check "$package: copyright and changelog" \
        bash -c 'grep -q "/usr/share/doc/$2/copyright$" <<<"$1" && grep -q "/usr/share/doc/$2/changelog.Debian.gz$" <<<"$1"' _ "$listing" "$package"
    if [ "$(dpkg-deb --field "$deb" Architecture)" != all ]; then
        check "$package: Depends names the C library" bash -c 'dpkg-deb --field "$1" Depends | grep -q "libc6 (>= "' _ "$deb"
    fi
    mkdir -p "$work/control/$package"
    dpkg-deb --control "$deb" "$work/control/$package"
    check "$package: no maintainer scripts" test "$(ls "$work/control/$package" | sort | tr '\n' ' ')" = "control md5sums "
    mkdir -p "$work/tree/$package"
    dpkg-deb --extract "$deb" "$work/tree/$package"
    while IFS= read -r -d '' file; do
        if [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]; then
            check "$package: ${file#"$work/tree/$package"} is stripped" bash -c '! readelf -S "$1" | grep -q "\.symtab"' _ "$file"
        fi
    done < <(find "$work/tree/$package" -type f -print0)
done

lintian_output=$(lintian "$work"/debs/*.deb 2>&1 | grep -v "running with root privileges" || true)
[ -z "$lintian_output" ] || printf '%s\n' "$lintian_output"
check "lintian: no error and no warning" bash -c '! grep -qE "^(E|W):" <<<"$1"' _ "$lintian_output"

# Installs, upgrades and purges into a scratch root with its own dpkg database. The packages
# have no maintainer scripts, so nothing runs inside the scratch root.
scratch=$work/root
mkdir -p "$scratch/var/lib/dpkg/info" "$scratch/var/lib/dpkg/updates" "$scratch/home/user"
touch "$scratch/var/lib/dpkg/status" "$scratch/var/lib/dpkg/available"
dpkg_scratch() {
    dpkg --root="$scratch" --force-depends --force-not-root --log=/dev/null "$@" >"$work/dpkg.log" 2>&1 \
        || { cat "$work/dpkg.log"; return 1; }
}
for format in vst3 lv2; do
    deb=$(deb_of "tev-suite-$format")
    [ -n "$deb" ] || continue
    package=tev-suite-$format
    # The older version: the same package at 0.0.1-1 with one more bundle.
    old=$work/old/$package
    mkdir -p "$work/old"
    dpkg-deb --raw-extract "$deb" "$old"
    first=$(find "$old/usr/lib/$format" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    cp -R "$first" "$old/usr/lib/$format/Tev Retired Model.$format"
    sed -i 's/^Version: .*/Version: 0.0.1-1/' "$old/DEBIAN/control"
    (cd "$old" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$old/DEBIAN/md5sums"
    dpkg-deb --build --root-owner-group -Znone "$old" "$work/old/$package-old.deb" >/dev/null
    # A user's own copy of a bundle of the package.
    user_dir=$scratch/home/user/.$format
    mkdir -p "$user_dir"
    cp -R "$first" "$user_dir/"
    user_sum=$(cd "$user_dir" && find . -type f -print0 | sort -z | xargs -0 md5sum)

    dpkg_scratch --install "$work/old/$package-old.deb"
    check "$package 0.0.1-1 installs its retired bundle" test -d "$scratch/usr/lib/$format/Tev Retired Model.$format"
    dpkg_scratch --install "$deb"
    check "$package upgrade removes the bundle the new version dropped" test ! -e "$scratch/usr/lib/$format/Tev Retired Model.$format"
    check "$package upgrade leaves exactly the package's files in /usr/lib/$format" diff \
        <(contents_of "$deb" | grep "^/usr/lib/$format/." | sed 's|/$||' | sort) \
        <(cd "$scratch" && find "usr/lib/$format" -mindepth 1 | sed 's|^|/|' | sort)
    dpkg_scratch --purge "$package"
    check "$package purge leaves nothing in /usr" test -z "$(find "$scratch/usr" -mindepth 1 2>/dev/null)"
    check "$package leaves the user's own copy in ~/.$format as it was" \
        test "$(cd "$user_dir" && find . -type f -print0 | sort -z | xargs -0 md5sum)" = "$user_sum"
done

echo
if [ "$failures" -gt 0 ]; then
    echo "$failures package checks failed"
    exit 1
fi
echo "all package checks passed"
