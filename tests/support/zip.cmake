# Zip archives for tests: minizip's writer for good ones, a byte-level builder for broken ones.
pkg_check_modules(QEL_TEST_MINIZIP REQUIRED IMPORTED_TARGET minizip)
find_package(ZLIB REQUIRED)
add_library(qel_test_zip STATIC ${CMAKE_CURRENT_LIST_DIR}/zip_builder.cpp)
target_include_directories(qel_test_zip PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(qel_test_zip PUBLIC PkgConfig::QEL_TEST_MINIZIP ZLIB::ZLIB)
