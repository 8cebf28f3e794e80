# The main window driven offscreen on the sample deployment for many rounds; reports resident-size growth
# (run by hand: bench_soak_main_window [rounds]).
find_package(Qt6 REQUIRED COMPONENTS Test)
add_executable(bench_soak_main_window ${CMAKE_CURRENT_LIST_DIR}/soak_main_window.cpp)
target_link_libraries(bench_soak_main_window PRIVATE quorvel_shell quorvel_package Qt6::Test)
target_compile_definitions(bench_soak_main_window PRIVATE QUORVEL_SAMPLE_APP_DIR="${QUORVEL_SAMPLE_APP_DIR}")
add_dependencies(bench_soak_main_window sample_app)

# The first search in a fresh process against the full decode (run by hand: bench_first_search).
add_executable(bench_first_search ${CMAKE_CURRENT_LIST_DIR}/first_search.cpp ${CMAKE_CURRENT_LIST_DIR}/ComponentTable.cpp)
target_link_libraries(bench_first_search PRIVATE quorvel_shell quorvel_package Qt6::Test)
target_compile_definitions(bench_first_search PRIVATE QUORVEL_SAMPLE_APP_DIR="${QUORVEL_SAMPLE_APP_DIR}")
add_dependencies(bench_first_search sample_app)
