# Temporary directories, whole-file helpers, the process's threads and bounded waits, for tests.
add_library(qel_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/temp_dir.cpp ${CMAKE_CURRENT_LIST_DIR}/tasks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wait.cpp)
target_include_directories(qel_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(qel_test_support PUBLIC GTest::gtest)
