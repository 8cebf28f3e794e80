# bench_dataset_search: our data-set search side by side with SQLite 3 on 1,000,000 generated rows.
find_package(SQLite3 REQUIRED)
add_executable(bench_dataset_search ${CMAKE_CURRENT_LIST_DIR}/bench_dataset_search.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ComponentTable.cpp)
target_link_libraries(bench_dataset_search PRIVATE quorvel_dataset quorvel_lookup_core SQLite::SQLite3)
