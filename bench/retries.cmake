# The retry and rate limit benchmarks in retries/ (run by hand): the rate limit against an
# unthrottled server on 127.0.0.1 (qel-bench-rate), and what a dropped connection costs
# (qel-bench-cut). Both use the tests' range server.
if(TARGET qel_test_http)
  pkg_check_modules(QEL_BENCH_RATE_CURL REQUIRED IMPORTED_TARGET libcurl)
  add_executable(qel-bench-rate ${CMAKE_CURRENT_LIST_DIR}/retries/rate_limit.cpp)
  target_link_libraries(qel-bench-rate PRIVATE qelplatform qel_test_http PkgConfig::QEL_BENCH_RATE_CURL)
  add_executable(qel-bench-cut ${CMAKE_CURRENT_LIST_DIR}/retries/cut_cost.cpp)
  target_link_libraries(qel-bench-cut PRIVATE qel_transfer qel_test_http)
endif()
