#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the sample run need; does nothing when all are present.
#   --i386   also the 32-bit x86 build's (scripts/test-i386.sh): i386 libraries beside the native ones
#            (multiarch), the multilib compilers and qemu-user to run its programs. The text recogniser's
#            development packages are one architecture at a time: its i386 run-time libraries go beside the
#            native headers (src/ocr/CMakeLists.txt finds them).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools qt6-translations-l10n qt6-l10n-tools qt6-tools-dev
    libcurl4-openssl-dev libssl-dev libexpat1-dev libsqlite3-dev libbenchmark-dev libxcb1-dev
    clang libclang-rt-14-dev clang-format
    mdbtools python3
    xvfb xauth openbox x11-utils xdotool imagemagick
    fonts-noto-cjk fonts-dejavu-core locales
    libtesseract-dev libleptonica-dev tesseract-ocr-eng tesseract-ocr
    fonts-liberation2 fonts-ocr-a fonts-b612
    # narrow, monospaced and geometric faces for the photo benchmark's varied set of drawn markings
    fonts-urw-base35
    # The live view: cameras and videos through Qt Multimedia (its FFmpeg back-end is in the library's
    # package); the ffmpeg command encodes the videos the live view's tests and benchmark make.
    qt6-multimedia-dev ffmpeg
    dpkg-dev file lintian desktop-file-utils appstream librsvg2-bin passwd
    # the sqlite3 command: the import benchmark of the user's parts measures against its .import
    sqlite3
    # libpq: the client of a workshop's shared book of parts; postgresql: the server its tests start
    libpq-dev postgresql
)

# Node.js and npm (for the mdb-reader test oracle) may come from elsewhere than Debian; a machine that has
# them keeps its own, since Debian's npm conflicts with other Node.js builds.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    packages+=(nodejs npm)
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

if [ "${1:-}" = "--i386" ]; then
    packages+=(
        g++-multilib qemu-user
        qt6-base-dev:i386 libcurl4-openssl-dev:i386 libssl-dev:i386 libexpat1-dev:i386 libxcb1-dev:i386
        libtesseract5:i386 liblept5:i386
        # the user's parts are kept with libsqlite3 in the program itself
        libsqlite3-dev:i386
        # the shared book of parts is reached with libpq (the tests' server stays the native one); the
        # library alone, as libpq-dev:i386 would remove the native libpq-dev
        libpq5:i386
    )
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo_cmd[@]}" dpkg --add-architecture i386
    fi
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
