# qel-extract: the extraction loop alone, for diagnosis and benchmarks.
add_executable(qel-extract ${CMAKE_CURRENT_LIST_DIR}/qel-extract.cpp)
target_link_libraries(qel-extract PRIVATE qel_package qelplatform)
