# A short fuzz run as a test: seeds the corpus with the real Access-format files, then lets libFuzzer
# mutate them for a bounded time. Fails on any finding (crash, leak, out-of-bounds read, time-out).
# SEED_MAKER, when given, adds the Jet3 seed made over in the double-byte code pages.
#   cmake -DFUZZER=... -DSEEDS=<dir> -DWORK=<dir> [-DSEED_MAKER=...] [-DSECONDS=60] -P RunFuzzer.cmake
if(NOT SECONDS)
    set(SECONDS 60)
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/artifacts")
file(GLOB seeds "${SEEDS}/*.mdb" "${SEEDS}/*.accdb")
if(NOT seeds)
    message(FATAL_ERROR "no seed files in ${SEEDS}")
endif()
file(COPY ${seeds} DESTINATION "${WORK}/corpus")
if(SEED_MAKER)
    execute_process(COMMAND "${SEED_MAKER}" "${SEEDS}/mdbreader__V1997_test.mdb" "${WORK}/corpus"
                    RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
        message(FATAL_ERROR "could not make the code-page seeds (exit ${made})")
    endif()
endif()
execute_process(
    COMMAND "${FUZZER}" "${WORK}/corpus" -max_total_time=${SECONDS} -timeout=20 -rss_limit_mb=2048
            -max_len=4194304 -print_final_stats=1 "-artifact_prefix=${WORK}/artifacts/"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the fuzzer found a problem (exit ${result}); inputs are in ${WORK}/artifacts")
endif()
