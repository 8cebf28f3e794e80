#!/usr/bin/env bash
# Builds the program, quorvel-db and every test for 32-bit x86 (i386) with Debian's i386 packages, and runs
# the whole suite on that build; exits non-zero on any failure. Run as root.
#   build-i386/        the program, its tools and every test, the GUI and end-to-end ones (Xvfb) included
#                      (g++ -m32); no benchmarks (speed under emulation means nothing), no package
#   build-i386/ubsan/  the readers of outside bytes under UBSan (clang -m32): the Access-format library's
#                      tests and every fuzz target. Bounds are checked by the x86-64 run's AddressSanitizer,
#                      whose fixed i386 shadow memory collides with where qemu-user places a program's stack
#                      and mappings. Its fuzz runs set no time limit per input: libFuzzer enforces one with
#                      a timer signal, and qemu-user, which keeps one table of thread-local segments for all
#                      of a program's threads, can return from that signal with another thread's one (seen
#                      as the reader's read-ahead thread joining itself). The test's time-out still holds.
# Where the kernel cannot run i386 code, qemu-user runs it: the script registers /usr/bin/qemu-i386 for i386
# ELF files with binfmt_misc (mounting it if needed), so that programs the tests start run too, and removes
# what it added when it ends, whatever the outcome.
#
# Under emulation the long randomized tests do less: QUORVEL_MUTATIONS damaged copies per file (default
# here 100, against 400 natively); the fuzz runs keep their time and so try fewer inputs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
mutations=${QUORVEL_MUTATIONS:-100}
. "$root/scripts/phases.sh"

phase "install dependencies (i386)" "$root/scripts/install-deps.sh" --i386

binfmt=/proc/sys/fs/binfmt_misc
entry=quorvel-i386
mounted=0
registered=0
cleanup() {
    phase_summary i386
    if [ "$registered" = 1 ]; then
        echo -1 >"$binfmt/$entry" || true
    fi
    if [ "$mounted" = 1 ]; then
        umount "$binfmt" || true
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# i386's own loader stands for any i386 program: does this machine run it as it is?
probe=/lib/ld-linux.so.2
if ! "$probe" --help >/dev/null 2>&1; then
    if [ ! -e "$binfmt/register" ]; then
        mount -t binfmt_misc binfmt_misc "$binfmt"
        mounted=1
    fi
    if [ ! -e "$binfmt/$entry" ]; then
        # ELF, 32-bit, little-endian, executable or shared object, machine 3 (i386).
        magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
        mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
        printf '%s' ":$entry:M::$magic:$mask:/usr/bin/qemu-i386:" >"$binfmt/register"
        registered=1
    fi
    "$probe" --help >/dev/null 2>&1 || {
        echo "i386 programs do not run here, not even through qemu-i386" >&2
        exit 1
    }
    echo "i386 programs run through qemu-i386 (binfmt_misc)"
fi

toolchain="$root/cmake/i386-linux-gnu.cmake"
build_i386() {
    cmake -S . -B build-i386 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo --toolchain "$toolchain" \
        -DQUORVEL_BENCHES=OFF -DQUORVEL_TEST_TIMEOUT_SCALE=3 &&
        cmake --build build-i386 -j "$jobs"
}
phase "configure and build: build-i386/ (g++ -m32)" build_i386

# Only what the UBSan run tests is built there: the tests labelled access or fuzz, by their targets (a fuzz
# target's test is its name with _short; a fuzz target brings its seed maker along).
ubsan_labels='access|fuzz'
build_ubsan() {
    cmake -S . -B build-i386/ubsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo --toolchain "$toolchain" \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DQUORVEL_ACCESS_ONLY=OFF -DQUORVEL_BENCHES=OFF \
        -DQUORVEL_SANITIZE=ON -DQUORVEL_SANITIZERS=undefined -DQUORVEL_TEST_TIMEOUT_SCALE=3 \
        -DQUORVEL_FUZZ_UNIT_TIMEOUT=0 || return
    local targets=() test
    while read -r test; do
        targets+=("${test%_short}")
    done < <(cd build-i386/ubsan && ctest -N -L "$ubsan_labels" | sed -n 's/^ *Test *#[0-9]*: *//p')
    cmake --build build-i386/ubsan -j "$jobs" --target "${targets[@]}"
}
phase "configure and build: build-i386/ubsan/ (clang -m32, UBSan)" build_ubsan

echo "32-bit run: the mutation test reads $mutations damaged copies per file (QUORVEL_MUTATIONS; 400 on x86-64)"
export QUORVEL_MUTATIONS=$mutations
# Lets Qt start child processes under qemu-user 7.2 (see the file); qemu-i386 sets it for each program it
# runs, and nothing else reads it.
gcc -m32 -O2 -shared -fPIC -o build-i386/qemu-pidfd-shim.so scripts/qemu-user/pidfd-shim.c -ldl
export QEMU_SET_ENV="LD_PRELOAD=$root/build-i386/qemu-pidfd-shim.so"
status=0
phase "tests: build-i386/" bash -c 'cd build-i386 && ctest --output-on-failure -j "$1"' _ "$jobs" || status=1
phase "tests: build-i386/ubsan/" bash -c 'cd build-i386/ubsan && ctest --output-on-failure -j "$1" -L "$2"' _ \
    "$jobs" "$ubsan_labels" || status=1
exit $status
