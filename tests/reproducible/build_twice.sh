#!/usr/bin/env bash
# The release files built twice from the same sources, as two builders
# would: in two folders (paths of other lengths), at two times (a year
# apart, by faketime), under two umasks and in two time zones. Every file
# must come out as the same bytes; compare_release_files.py says where two
# differ.
#
# Builds the release configurations without their tests and the source
# package's .deb files, each from a copy of the source tree as it stands
# (tracked and new files, not the ignored).
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git ls-files -z --cached --others --exclude-standard | tar --null -T - --ignore-failed-read -cf "$work/sources.tar"

release_files() {  # folder, umask, time zone, [faketime's offset]
  local source=$1
  mkdir -p "$source"
  (
    umask "$2"
    export TZ=$3
    # The copy as a checkout makes it: permissions from the umask, times of now.
    tar -xf "$work/sources.tar" -C "$source" --no-same-permissions --touch
    cd "$source"
    clock=()
    [ -n "${4:-}" ] && clock=(faketime -f "$4")
    for preset in default windows-x86 wasm32-wasi; do
      "${clock[@]}" cmake --preset "$preset" -DBUILD_TESTING=OFF >/dev/null
      "${clock[@]}" cmake --build --preset "$preset"
    done
    "${clock[@]}" cpack --preset linux
    "${clock[@]}" cpack --preset windows-x86
    "${clock[@]}" cpack --preset windows-x86-runtime
    "${clock[@]}" cpack --preset page
    # The .deb files from the source package, written beside the tree.
    "${clock[@]}" dpkg-buildpackage -us -uc -b
    cp ../*.deb build/packages/
    cmake -DFOLDER=build/packages -P cmake/checksums.cmake
  ) >"$source.log" 2>&1 || { cat "$source.log"; exit 1; }
  echo "built in $source (umask $2, TZ=$3${4:+, time $4})"
}

release_files "$work/one/console" 022 UTC
release_files "$work/second-builder/src/console-programs" 077 Pacific/Kiritimati +400d
python3 tests/reproducible/compare_release_files.py "$work/one/console/build/packages" \
  "$work/second-builder/src/console-programs/build/packages"
