# Temporary directories, whole-file helpers and the process's threads, for tests.
add_library(qel_test_tempdir STATIC ${CMAKE_CURRENT_LIST_DIR}/TempDir.cpp ${CMAKE_CURRENT_LIST_DIR}/Tasks.cpp)
target_include_directories(qel_test_tempdir PUBLIC ${PROJECT_SOURCE_DIR}/tests)
