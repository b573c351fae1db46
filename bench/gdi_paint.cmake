# Paint of the mission window's frame: background image, two progress bars, two titles.
add_executable(bench_gdi_paint ${CMAKE_CURRENT_LIST_DIR}/gdi_paint_bench.cpp)
target_link_libraries(bench_gdi_paint PRIVATE qelplatform)
