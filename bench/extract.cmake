# The inflate bound for the extraction benchmark in extract/ (run by hand: extract/run.sh).
pkg_check_modules(QEL_BENCH_MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(QEL_BENCH_ISAL REQUIRED IMPORTED_TARGET libisal)
add_executable(qel-inflate-bound ${CMAKE_CURRENT_LIST_DIR}/extract/inflate_bound.cpp)
target_link_libraries(qel-inflate-bound PRIVATE PkgConfig::QEL_BENCH_MINIZIP PkgConfig::QEL_BENCH_ISAL)
# The floor for the extraction benchmark: the package's tree written from memory onto the disk.
add_executable(qel-write-floor ${CMAKE_CURRENT_LIST_DIR}/extract/write_floor.cpp)
target_link_libraries(qel-write-floor PRIVATE PkgConfig::QEL_BENCH_MINIZIP Threads::Threads)
