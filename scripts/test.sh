#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything and runs every test; exits non-zero on
# any failure.
#   build/       the program, its tools and the tests (g++)
#   build-asan/  everything but the benchmarks under AddressSanitizer and UBSan, with the fuzz targets (clang)
#   build/package/  the Debian package, checked (package.sh), then installed, run as a user and purged
#                   (package-test.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

"$root/scripts/install-deps.sh"

status=0
# Formatting is checked, never rewritten here.
"$root/scripts/check-format.sh" || status=1

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCHES=OFF
asan_start=$SECONDS
cmake --build build-asan -j "$jobs"
asan_built=$SECONDS

(cd build && ctest --output-on-failure -j "$jobs") || status=1
asan_tests=$SECONDS
(cd build-asan && ctest --output-on-failure -j "$jobs") || status=1
echo "sanitizer build: $((asan_built - asan_start)) s, its tests: $((SECONDS - asan_tests)) s"

"$root/scripts/package.sh" build || status=1
debs=(build/package/quorvel_*.deb)
if [ -f "${debs[0]}" ]; then
    "$root/scripts/package-test.sh" "${debs[0]}" || status=1
else
    echo "FAILED: no package to test" >&2
    status=1
fi
exit $status
