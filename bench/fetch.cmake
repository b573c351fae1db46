# The download benchmarks in fetch/ (run by hand: fetch/run.sh BUILD_DIR): throughput and
# memory of qel-fetch against curl from a local nginx, the one-thread bound of the worker's
# write pattern, and the worker's cancel latency.
add_executable(qel-bench-cancel ${CMAKE_CURRENT_LIST_DIR}/fetch/cancel_latency.cpp)
target_link_libraries(qel-bench-cancel PRIVATE qel_transfer)
pkg_check_modules(QEL_BENCH_CURL REQUIRED IMPORTED_TARGET libcurl)
add_executable(qel-fetch-bound ${CMAKE_CURRENT_LIST_DIR}/fetch/fetch_bound.cpp)
target_link_libraries(qel-fetch-bound PRIVATE PkgConfig::QEL_BENCH_CURL)
