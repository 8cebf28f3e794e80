# Translations. The program's texts are written in Chinese and translated into English
# (translations/quorvel_en.ts); quorvel-db's own texts, and those of the plain C++ libraries under it, are
# written in English and translated into Chinese (translations/quorvel_zh.ts). Each .ts is built into a .qm
# that sits in the executable as a resource (:/i18n/), so an installed or copied program finds it.
#
# lrelease and lupdate run on the build machine, also for a 32-bit build (see cmake/i386-linux-gnu.cmake).
# Refresh both .ts files from the sources: cmake --build BUILD --target update_translations
find_package(Qt6 6.4 REQUIRED COMPONENTS LinguistTools)

set(QUORVEL_TS_EN "${PROJECT_SOURCE_DIR}/translations/quorvel_en.ts")
set(QUORVEL_TS_ZH "${PROJECT_SOURCE_DIR}/translations/quorvel_zh.ts")
file(GLOB_RECURSE QUORVEL_CHINESE_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/src/*.cpp" "${PROJECT_SOURCE_DIR}/src/*.h")
list(FILTER QUORVEL_CHINESE_SOURCES EXCLUDE REGEX "/src/(access|csv)/")
file(GLOB_RECURSE QUORVEL_ENGLISH_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/tools/quorvel-db/*.cpp" "${PROJECT_SOURCE_DIR}/tools/quorvel-db/*.h"
    "${PROJECT_SOURCE_DIR}/src/csv/*.cpp" "${PROJECT_SOURCE_DIR}/src/csv/*.h"
    "${PROJECT_SOURCE_DIR}/src/access/*.cpp" "${PROJECT_SOURCE_DIR}/src/access/*.h")
