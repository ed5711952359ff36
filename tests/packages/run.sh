#!/usr/bin/env bash
# What a user of a release meets: `cmake --install` of the Linux and the
# Windows build, the archives and the .deb files the source package gives
# (their files, lintian, the debug information that resolves a shipped
# program's report, the manual pages), and a program of their own built on
# each installed runtime (examples/monthly_savings), each checked to the byte.
#
# Needs the default and windows-x86 builds (.ci/run makes them first), and
# root for installing the .deb files, which it removes again; it builds the
# wasm32-wasi preset for the page's ZIP. The source package is built from a
# copy of the tree in build/source-package/, where dpkg-buildpackage writes
# the .deb files beside it.
set -euo pipefail
cd "$(dirname "$0")/../.."

version=$(sed -n 's/^project(console_programs VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The Windows programs run under wine in the Windows build's own prefix.
export WINEPREFIX=$PWD/build/windows-x86/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY=
wine wineboot --init

# A program built on the runtime: its table of exact bytes, and the places
# its report names resolve with addr2line to the failing check.
check_program() {  # program, [emulator, addr2line]
  local program=$1 emulator=${2:-} addr2line=${3:-addr2line} system=posix
  [ "$emulator" = wine ] && system=windows
  python3 tests/e2e/run_e2e.py --table tests/packages/monthly_savings_cases.py --program "$program" \
    --emulator "$emulator" --system "$system"
  python3 tests/locations/check_locations.py --program "$program" \
    --source examples/monthly_savings/monthly_savings.cpp --after "readReal(deposit);" --lines abc \
    --addr2line "$addr2line" --emulator "$emulator"
}

# A Windows program that starts with nothing beside it imports the system's
# DLLs alone.
check_windows_imports() {  # program
  local imports
  imports=$(i686-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p' | sort | tr '\n' ' ')
  [ "$imports" = "KERNEL32.dll msvcrt.dll " ] || { echo "FAIL $1 imports $imports"; exit 1; }
  echo "PASS $1 imports only the system's DLLs: $imports"
}

# The debug file of a program stripped in a .deb: by its build ID below
# the root the -dbgsym .deb was unpacked into.
debug_file_of() {  # root, program
  local id
  id=$(readelf -n "$2" | sed -n 's/.*Build ID: //p')
  echo "$1/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
}

# Configures and builds monthly_savings in $work/build-$1; the rest are options
# for cmake. It compiles under the shipped code's warnings (cmake/warnings.cmake).
build_example() {
  local build=$work/build-$1
  shift
  cmake -S examples/monthly_savings -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@" >"$build.log" || { cat "$build.log"; return 1; }
  cmake --build "$build"
}
strict="-Wall -Wextra -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Wpedantic"

echo "== cmake --install of both builds"
cmake --install build/default --prefix "$work/linux"
cmake --install build/windows-x86 --prefix "$work/windows"

echo "== monthly_savings on the installed runtime, in every way a Linux program is linked"
# name | compile options | link options | what `file` says of the program
forms=(
  "pie|||LSB pie executable, .* dynamically linked"
  "fixed|-fno-pie|-no-pie|LSB executable, .* dynamically linked"
  "static|-fno-pie|-static|LSB executable, .* statically linked"
  "static-pie|-fPIE|-static-pie|LSB pie executable, .* static-pie linked"
)
for form in "${forms[@]}"; do
  IFS='|' read -r name compile link kind <<<"$form"
  echo "-- $name"
  build_example "linux-$name" -DCMAKE_PREFIX_PATH="$work/linux" -DCMAKE_CXX_FLAGS="$strict $compile" \
    -DCMAKE_EXE_LINKER_FLAGS="$link"
  file -b "$work/build-linux-$name/monthly_savings" | grep -q -- "$kind" || { file "$work/build-linux-$name/monthly_savings"; exit 1; }
  check_program "$work/build-linux-$name/monthly_savings"
done
# What the README shows monthly_savings print (a position-independent build,
# as the README's is).
python3 tests/readme/check_readme.py --readme README.md --program monthly_savings="$work/build-linux-pie/monthly_savings" \
  --shown-addresses

echo "== monthly_savings on the installed Windows runtime, under wine"
# The cross toolchain finds packages below its own root only; the package's folder is named directly.
build_example windows --toolchain "$PWD/cmake/toolchain-mingw-i686.cmake" -DCMAKE_CXX_FLAGS="$strict" \
  -Dconsole_runtime_DIR="$work/windows/lib/cmake/console_runtime"
check_windows_imports "$work/build-windows/monthly_savings.exe"
check_program "$work/build-windows/monthly_savings.exe" wine i686-w64-mingw32-addr2line

echo "== monthly_savings on the build tree's own CMake package"
build_example build-tree -DCMAKE_CXX_FLAGS="$strict" -Dconsole_runtime_DIR="$PWD/build/default"
check_program "$work/build-build-tree/monthly_savings"

echo "== the archives"
rm -rf build/packages
cmake --workflow --preset packages-linux
cmake --workflow --preset packages-windows-x86
cmake --workflow --preset packages-page

echo "== the .deb files from the source package: dpkg-buildpackage on a clean copy of the tree"
debs=build/source-package
rm -rf "$debs"
mkdir -p "$debs/console-programs-$version"
git ls-files --cached --others --exclude-standard -z | tar --null -T - -cf - | tar -xf - -C "$debs/console-programs-$version"
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
(cd "$debs/console-programs-$version" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) \
  >"$debs/build.log" 2>&1 \
  || { tail -50 "$debs/build.log"; exit 1; }
changes=$debs/console-programs_${version}_amd64.changes
echo "PASS $(sed -n 's/^Binary: //p' "$changes")"

echo "== SHA256SUMS beside the release files: each of them, each sum right"
# The archives' sums written by cpack; with the .deb files beside them, by hand.
check_sums() {
  local listed present
  listed=$(cut -d' ' -f3 build/packages/SHA256SUMS | sort)
  present=$(find build/packages -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | sort)
  [ "$listed" = "$present" ] || { printf 'FAIL SHA256SUMS lists\n%s\nbeside\n%s\n' "$listed" "$present"; exit 1; }
  (cd build/packages && sha256sum --check --strict SHA256SUMS)
}
check_sums
cp "$debs"/*.deb build/packages/
cmake -DFOLDER=build/packages -P cmake/checksums.cmake
check_sums

python3 tests/packages/check_contents.py --version "$version" --linux-prefix "$work/linux" \
  --windows-prefix "$work/windows" --packages build/packages --debs "$debs"

echo "== lintian on the .changes: not a tag, pedantic ones too, but those overridden with their reason"
lintian --pedantic --fail-on error,warning,info,pedantic --tag-display-limit 0 "$changes"
echo "PASS lintian"

echo "== the shipped programs' reports resolve with their debug files"
shipped=$work/shipped
mkdir -p "$shipped/linux" "$shipped/windows"
for deb in "$debs/console-programs_${version}_amd64.deb" "$debs/console-programs-dbgsym_${version}_amd64.deb"; do
  dpkg-deb -x "$deb" "$shipped/linux"
done
echo "== the shipped programs and runtime hardened (tests/hardening/)"
dpkg-deb -x "$debs/console-runtime-dev_${version}_amd64.deb" "$shipped/runtime"
python3 tests/hardening/check_hardening.py --dynamic "$shipped"/linux/usr/bin/{bisect_lookup,scan_lookup} \
  --static "$shipped"/linux/usr/bin/{weekly_sales,array_update,array_highest} \
  --runtime "$shipped/runtime/usr/lib/x86_64-linux-gnu/libconsole_runtime.a"
python3 tests/locations/check_locations.py --program "$shipped/linux/usr/bin/weekly_sales" \
  --debug-file "$(debug_file_of "$shipped/linux" "$shipped/linux/usr/bin/weekly_sales")" \
  --source programs/weekly_sales/weekly_sales.cpp --after "readReal(sales[day]);" --lines 1 2 abc --addr2line addr2line
python3 tests/locations/check_locations.py --program "$shipped/linux/usr/bin/bisect_lookup" \
  --debug-file "$(debug_file_of "$shipped/linux" "$shipped/linux/usr/bin/bisect_lookup")" \
  --source programs/bisect_lookup/bisect_lookup.cpp --after "readLine(searchName);" --directory-input \
  --addr2line addr2line
# The debug ZIP unpacked over the programs' ZIP: each .debug beside its .exe.
for zip in "console-programs-$version-windows-x86" "console-programs-debug-$version-windows-x86"; do
  python3 -m zipfile -e "build/packages/$zip.zip" "$shipped/windows"
done
exe=$shipped/windows/console-programs-$version-windows-x86/bin
python3 tests/locations/check_locations.py --program "$exe/weekly_sales.exe" --emulator wine \
  --source programs/weekly_sales/weekly_sales.cpp --after "readReal(sales[day]);" --lines 1 2 abc \
  --addr2line i686-w64-mingw32-addr2line
python3 tests/locations/check_locations.py --program "$exe/bisect_lookup.exe" --emulator wine \
  --source programs/bisect_lookup/bisect_lookup.cpp --after "readLine(searchName);" --directory-input \
  --addr2line i686-w64-mingw32-addr2line

echo "== the page's ZIP: the built page, unpacked, works served by a plain static server"
python3 -m zipfile -e "build/packages/console-page-$version.zip" "$work/web"
diff <(cd build/wasm32-wasi/page && find . -type f | sort) \
  <(cd "$work/web/console-page-$version" && find . -type f ! -path ./LICENSE | sort)
node tests/page/in_browser.mjs --browser chromium --page "$work/web/console-page-$version" \
  --npm build/wasm32-wasi/npm --modules build/wasm32-wasi/bin --native build/default/bin

echo "== the manual pages render without a warning"
for page in "$shipped"/linux/usr/share/man/man1/*.1.gz; do
  MANWIDTH=80 man --warnings -l "$page" >"$work/page" 2>"$work/page-warnings"
  if [ -s "$work/page-warnings" ] || ! grep -q '^NAME' "$work/page"; then
    echo "FAIL $page"; cat "$work/page-warnings"; exit 1
  fi
  echo "PASS $(basename "$page")"
done

echo "== a program on the runtime for mingw, from its ZIP, under wine"
python3 -m zipfile -e "build/packages/console-runtime-dev-$version-windows-x86.zip" "$work/mingw"
build_example mingw-zip --toolchain "$PWD/cmake/toolchain-mingw-i686.cmake" -DCMAKE_CXX_FLAGS="$strict" \
  -Dconsole_runtime_DIR="$work/mingw/console-runtime-dev-$version-windows-x86/lib/cmake/console_runtime"
check_windows_imports "$work/build-mingw-zip/monthly_savings.exe"
check_program "$work/build-mingw-zip/monthly_savings.exe" wine i686-w64-mingw32-addr2line

echo "== monthly_savings on the unpacked .tar.gz, whatever library architecture the distribution has"
tar -xzf "build/packages/console-programs-$version-linux-x86_64.tar.gz" -C "$work"
tgz=$work/console-programs-$version-linux-x86_64
# this system's | none (most distributions) | another distribution's
for architecture in x86_64-linux-gnu "" x86_64-pc-linux-gnu; do
  echo "-- library architecture '$architecture'"
  build_example "tgz-$architecture" -DCMAKE_PREFIX_PATH="$tgz" -DCMAKE_CXX_FLAGS="$strict" \
    -DCMAKE_PROJECT_INCLUDE="$PWD/tests/packages/library_architecture.cmake" -DLIBRARY_ARCHITECTURE="$architecture"
  check_program "$work/build-tgz-$architecture/monthly_savings"
done

echo "== monthly_savings built with pkg-config's flags on the unpacked .tar.gz"
pkgconfig_path=$tgz/lib/pkgconfig
# The flags are words, split as pkg-config gives them.
g++ -std=c++20 -g $strict -Werror -o "$work/monthly_savings-pkg-config" examples/monthly_savings/monthly_savings.cpp \
  $(PKG_CONFIG_PATH=$pkgconfig_path pkg-config --cflags --libs console_runtime)
check_program "$work/monthly_savings-pkg-config"
# The README's own command, where the README gives it (the source tree),
# writes its program into the build folder and nothing beside the sources.
readme_command=$(sed -n '/^    g++ -std=c++20 .*\\$/{N;s/\\\n *//;s/^ *//;p;}' README.md)
[ -n "$readme_command" ] || { echo "FAIL the README shows no g++ command with pkg-config"; exit 1; }
rm -f build/monthly_savings-pkg-config
before=$(git status --porcelain --untracked-files=all)
PKG_CONFIG_PATH=$pkgconfig_path bash -c "$readme_command"
[ "$(git status --porcelain --untracked-files=all)" = "$before" ] \
  || { echo "FAIL \`$readme_command\` leaves files in the source tree"; git status --short; exit 1; }
check_program build/monthly_savings-pkg-config

echo "== the .deb files, installed with apt-get"
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing packages needs root"
  exit 0
fi
remove_debs() {
  local deb
  for deb in console-programs-dbgsym console-programs console-runtime-dev; do
    if dpkg -s "$deb" >/dev/null 2>&1; then dpkg -r "$deb" >/dev/null; fi
  done
}
remove_debs  # an earlier run's, if one was left
trap 'remove_debs; rm -rf "$work"' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$debs/console-programs_${version}_amd64.deb" \
  "./$debs/console-programs-dbgsym_${version}_amd64.deb" "./$debs/console-runtime-dev_${version}_amd64.deb"
# bisect_lookup from the package answers Kimura, and the rest of its table.
printf 'Kimura\n' | /usr/bin/bisect_lookup >"$work/kimura"
printf 'Enter the name to search for\r\nThe name Kimura is in the book\r\nThe number is 555-2377\r\n' \
  | cmp - "$work/kimura"
echo "PASS /usr/bin/bisect_lookup answers Kimura"
python3 tests/e2e/run_e2e.py --table tests/e2e/bisect_lookup_cases.py --program /usr/bin/bisect_lookup
# With the -dbgsym package installed, addr2line finds the debug information
# of the installed program by itself.
python3 tests/locations/check_locations.py --program /usr/bin/weekly_sales --source programs/weekly_sales/weekly_sales.cpp \
  --after "readReal(sales[day]);" --lines 1 2 abc --addr2line addr2line
# The manual pages are where man looks.
man -w bisect_lookup weekly_sales array_update array_highest scan_lookup
# The runtime's package is found where the system keeps packages, with no prefix given.
build_example usr -DCMAKE_CXX_FLAGS="$strict"
check_program "$work/build-usr/monthly_savings"
