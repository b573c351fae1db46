# The download benchmarks in fetch/ (run by hand: fetch/run.sh BUILD_DIR): throughput and
# memory of qel-fetch against curl from a local nginx, and the worker's cancel latency.
add_executable(qel-bench-cancel ${CMAKE_CURRENT_LIST_DIR}/fetch/cancel_latency.cpp)
target_link_libraries(qel-bench-cancel PRIVATE qel_transfer)
