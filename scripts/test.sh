#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; exits non-zero on any failure.
#   build/       the program, its tools and the tests (g++)
#   build-asan/  the Access-format library under AddressSanitizer and UBSan, with the fuzz target (clang)
#   build/package/  the Debian package, checked (package.sh), then installed, run as a user and purged
#                   (package-test.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

"$root/scripts/install-deps.sh"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DQUORVEL_ACCESS_ONLY=ON -DQUORVEL_SANITIZE=ON
cmake --build build-asan -j "$jobs"

status=0
(cd build && ctest --output-on-failure -j "$jobs") || status=1
(cd build-asan && ctest --output-on-failure -j "$jobs") || status=1

"$root/scripts/package.sh" build || status=1
debs=(build/package/quorvel_*.deb)
if [ -f "${debs[0]}" ]; then
    "$root/scripts/package-test.sh" "${debs[0]}" || status=1
else
    echo "FAILED: no package to test" >&2
    status=1
fi
exit $status
