# The local HTTP server of the tests (cpp-httplib on 127.0.0.1, with fault modes). Debian's
# cpp-httplib is a compiled library: its pkg-config flags must be used or it crashes at run time.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(qel_test_http STATIC ${CMAKE_CURRENT_LIST_DIR}/http_server.cpp ${CMAKE_CURRENT_LIST_DIR}/range_server.cpp)
target_include_directories(qel_test_http PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(qel_test_http PUBLIC PkgConfig::HTTPLIB Threads::Threads)
