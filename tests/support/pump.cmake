# The message loop for window tests: pumps with a watchdog, and marks posted behind input.
add_library(qel_test_pump STATIC ${CMAKE_CURRENT_LIST_DIR}/message_pump.cpp)
target_include_directories(qel_test_pump PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(qel_test_pump PUBLIC qelplatform qel_test_support GTest::gtest)
