# The Chinese locale the tests run under, compiled into the build tree (LOCPATH): build machines often have
# none installed, and without it Xlib garbles the program's Chinese window titles. The sources come with
# Debian's locales package; scripts/run.sh uses it for its tour too.
set(QUORVEL_LOCALE_DIR "${CMAKE_BINARY_DIR}/locale")
find_program(QUORVEL_LOCALEDEF localedef REQUIRED)
add_custom_command(OUTPUT "${QUORVEL_LOCALE_DIR}/zh_CN.UTF-8/LC_CTYPE"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${QUORVEL_LOCALE_DIR}"
    COMMAND ${QUORVEL_LOCALEDEF} -i zh_CN -f UTF-8 "${QUORVEL_LOCALE_DIR}/zh_CN.UTF-8"
    COMMENT "Compiling the zh_CN.UTF-8 locale for the tests"
    VERBATIM)
add_custom_target(zh_locale DEPENDS "${QUORVEL_LOCALE_DIR}/zh_CN.UTF-8/LC_CTYPE")

# quorvel_add_test(NAME SOURCES a.cpp b.cpp LIBS lib... [LABELS l...] [TIMEOUT s])
# One Qt Test executable, run by CTest with the offscreen platform. QUORVEL_TEST_TIMEOUT_SCALE multiplies
# every time-out (an emulated build runs several times slower), Qt Test's watchdog of each function too.
# Tests run in the C locale (English) unless the directory sets QUORVEL_TEST_LOCALE (LANG for its tests, e.g.
# zh_CN.UTF-8): then the test also installs the translations that locale chooses, as the program does.
function(quorvel_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    set(locale "LANG=C.UTF-8")
    if(QUORVEL_TEST_LOCALE)
        set(locale "LANG=${QUORVEL_TEST_LOCALE};LOCPATH=${QUORVEL_LOCALE_DIR}")
        list(APPEND T_LIBS quorvel_test_language)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
    if(QUORVEL_TEST_LOCALE)
        add_dependencies(${name} zh_locale)
    endif()
    target_compile_definitions(${name} PRIVATE
        QUORVEL_SHARED_TESTDATA="${QUORVEL_SHARED_TESTDATA}"
        QUORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}"
        QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    if(QUORVEL_TEST_TIMEOUT_SCALE)
        math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${QUORVEL_TEST_TIMEOUT_SCALE}")
    endif()
    # Qt Test's own watchdog (5 minutes a test function) would end a slow function before CTest's time-out,
    # which is the one the scale lengthens.
    math(EXPR watchdog "${T_TIMEOUT} * 1000")
    # A photo reading's time budget is a wall-clock one, set for a user's machine; tests run two at a time,
    # under sanitizers or emulation, and check what is read, not how fast (the budget has tests of its own).
    set(ocr_budget "QUORVEL_OCR_TIME_BUDGET_MS=120000;")
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "${ocr_budget}QT_QPA_PLATFORM=offscreen;QTEST_FUNCTION_TIMEOUT=${watchdog};${locale};${QUORVEL_SANITIZER_ENV}"
        TIMEOUT ${T_TIMEOUT}
        LABELS "${T_LABELS}")
endfunction()
