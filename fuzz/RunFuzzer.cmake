# A short fuzz run as a test: seeds the corpus with real inputs, then lets libFuzzer mutate them for a
# bounded time. Fails on any finding (crash, leak, out-of-bounds read, undefined behaviour, time-out).
# SEEDS is a folder; SEED_GLOB picks its seed files (default: the Access-format files). SEED_MAKER, when
# given, is run with SEED_MAKER_ARGS and the seed folder, and adds seeds of its own making. MORE_SEEDS is a
# second folder of seeds (same glob). DICT is a libFuzzer dictionary.
#   cmake -DFUZZER=... -DSEEDS=<dir> -DWORK=<dir> [-DSEED_GLOB=*.ini] [-DSEED_MAKER=... [-DSEED_MAKER_ARGS=...]]
#         [-DMORE_SEEDS=<dir>] [-DDICT=...]
#         [-DMAX_LEN=4194304] [-DSECONDS=60] [-DMALLOC_LIMIT_MB=256] [-DUNIT_TIMEOUT=20] -P RunFuzzer.cmake
# UNIT_TIMEOUT: seconds one input may take; 0 for none (the test's own time-out still bounds the run).
if(NOT SECONDS)
    set(SECONDS 60)
endif()
if(NOT MAX_LEN)
    set(MAX_LEN 4194304)
endif()
if("${UNIT_TIMEOUT}" STREQUAL "")
    set(UNIT_TIMEOUT 20)
endif()
if(NOT MALLOC_LIMIT_MB)
    set(MALLOC_LIMIT_MB 256)
endif()
if(NOT SEED_GLOB)
    set(SEED_GLOB "*.mdb;*.accdb")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/seeds" "${WORK}/corpus" "${WORK}/artifacts")
set(patterns)
foreach(glob IN LISTS SEED_GLOB)
    list(APPEND patterns "${SEEDS}/${glob}")
    if(MORE_SEEDS)
        list(APPEND patterns "${MORE_SEEDS}/${glob}")
    endif()
endforeach()
file(GLOB seeds ${patterns})
if(NOT seeds)
    message(FATAL_ERROR "no seed files ${SEED_GLOB} in ${SEEDS}")
endif()
# Copied under plain names: libFuzzer takes its seeds as one list separated by commas.
set(index 0)
foreach(seed IN LISTS seeds)
    math(EXPR index "${index} + 1")
    get_filename_component(extension "${seed}" LAST_EXT)
    file(COPY_FILE "${seed}" "${WORK}/seeds/seed-${index}${extension}")
endforeach()
if(SEED_MAKER)
    execute_process(COMMAND "${SEED_MAKER}" ${SEED_MAKER_ARGS} "${WORK}/seeds" RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
        message(FATAL_ERROR "could not make the seeds (exit ${made})")
    endif()
endif()
# The seeds are named one by one, not as a folder: libFuzzer's own directory listing is not large-file aware
# in a 32-bit build, and under qemu-user the host's 64-bit directory offsets make it see an empty folder.
# The corpus folder takes what the run finds.
file(GLOB seeds "${WORK}/seeds/*")
list(JOIN seeds "," seeds)
file(WRITE "${WORK}/seeds.txt" "${seeds}")
set(options "-seed_inputs=@${WORK}/seeds.txt")
if(DICT)
    list(APPEND options "-dict=${DICT}")
endif()
execute_process(
    COMMAND "${FUZZER}" "${WORK}/corpus" -max_total_time=${SECONDS} -timeout=${UNIT_TIMEOUT} -rss_limit_mb=1024 -malloc_limit_mb=${MALLOC_LIMIT_MB}
            -max_len=${MAX_LEN} ${options} -print_final_stats=1 "-artifact_prefix=${WORK}/artifacts/"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fuzzer found a problem (exit ${result}); inputs are in ${WORK}/artifacts")
endif()
