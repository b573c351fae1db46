# Temporary directories, whole-file helpers and the process's threads, for tests.
add_library(qel_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/temp_dir.cpp ${CMAKE_CURRENT_LIST_DIR}/tasks.cpp)
target_include_directories(qel_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
