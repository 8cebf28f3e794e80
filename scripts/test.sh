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
. "$root/scripts/phases.sh"
trap 'phase_summary x86-64' EXIT

phase "install dependencies" "$root/scripts/install-deps.sh"

status=0
# Formatting is checked, never rewritten here.
phase "format check" "$root/scripts/check-format.sh" || status=1

build() {
    cmake -S . -B "$@" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build "$1" -j "$jobs"
}
phase "configure and build: build/ (g++)" build build
phase "configure and build: build-asan/ (clang, sanitizers)" build build-asan \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCHES=OFF

tests() {
    (cd "$1" && ctest --output-on-failure -j "$jobs")
}
phase "tests: build/" tests build || status=1
phase "tests: build-asan/" tests build-asan || status=1

phase "package: build and check" "$root/scripts/package.sh" build || status=1
debs=(build/package/quorvel_*.deb)
if [ -f "${debs[0]}" ]; then
    phase "package: install, run, purge" "$root/scripts/package-test.sh" "${debs[0]}" || status=1
else
    echo "FAILED: no package to test" >&2
    status=1
fi
exit $status
