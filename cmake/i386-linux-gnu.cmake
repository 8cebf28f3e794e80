# 32-bit x86 on a Debian x86-64 machine with the i386 packages installed beside the native ones
# (multiarch). The x86-64 moc, uic and rcc serve both; libraries and pkg-config files come from
# /usr/lib/i386-linux-gnu. Programs it builds run where the kernel runs i386 code or qemu-user is
# registered for it (scripts/test-i386.sh).
#   cmake -S . -B build-i386 --toolchain cmake/i386-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# Tests and custom commands run the built programs through binfmt_misc; CTest's own runs may use qemu
# directly.
find_program(QUORVEL_QEMU_I386 qemu-i386)
if(QUORVEL_QEMU_I386)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${QUORVEL_QEMU_I386}")
endif()

# lrelease and lupdate are the build machine's: Debian's Linguist tools package is per architecture, and its
# CMake files (which name /usr/lib/qt6/bin programs) skip the 32/64-bit check.
set(Qt6LinguistTools_DIR "/usr/lib/x86_64-linux-gnu/cmake/Qt6LinguistTools" CACHE PATH
    "The build machine's Qt 6 Linguist tools")

set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
