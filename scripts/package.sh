#!/usr/bin/env bash
# package.sh [BUILD_DIR]
# Builds the Debian package from the CMake install rules with CPack, into BUILD_DIR/package/ (default
# build/), and checks what it ships: the desktop entry (desktop-file-validate), the metainfo (appstreamcli,
# no network) and the whole package (lintian: any error or warning fails; the reasoned overrides are in
# packaging/lintian-overrides). The last line printed is the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
cd "$root"

"$root/scripts/install-deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)" --target quorvel quorvel-db sample_app package_files

rm -rf "$build/package"
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/package/quorvel_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "package.sh: CPack made no single quorvel package in $build/package" >&2
    exit 1
fi
deb=${debs[0]}

contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
desktop-file-validate "$contents"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml
# Information tags are shown, not failed on; README says which remain and why.
status=0
report=$(lintian --display-info --fail-on error,warning "$deb" 2>&1) || status=$?
printf '%s\n' "$report" | grep -v "running with root privileges" || true
if [ $status -ne 0 ]; then
    echo "package.sh: lintian found errors or warnings in $deb" >&2
    exit 1
fi
echo "$deb"
