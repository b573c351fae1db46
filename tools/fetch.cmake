# qel-fetch: one download worker alone, for diagnosis and for the benchmark.
add_executable(qel-fetch ${CMAKE_CURRENT_LIST_DIR}/qel-fetch.cpp)
target_link_libraries(qel-fetch PRIVATE qel_transfer)
