#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; exits non-zero on any failure.
#   build/       the program, its tools and the tests (g++)
#   build-asan/  everything but the benchmarks under AddressSanitizer and UBSan, with the fuzz targets (clang)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

"$root/scripts/install-deps.sh"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCHES=OFF
asan_start=$SECONDS
cmake --build build-asan -j "$jobs"
asan_built=$SECONDS

status=0
(cd build && ctest --output-on-failure -j "$jobs") || status=1
asan_tests=$SECONDS
(cd build-asan && ctest --output-on-failure -j "$jobs") || status=1
echo "sanitizer build: $((asan_built - asan_start)) s, its tests: $((SECONDS - asan_tests)) s"
exit $status
