# Programs run as children of a test (posix_spawn), their output captured.
add_library(qel_test_child STATIC ${CMAKE_CURRENT_LIST_DIR}/child_process.cpp ${CMAKE_CURRENT_LIST_DIR}/spawn.cpp)
target_include_directories(qel_test_child PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(qel_test_child PUBLIC qel_test_support)
