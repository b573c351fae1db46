# Paint of a mission-sized dialog through the window system: the dialog's own paint (full
# background image, two titles) and its two progress bars, per InvalidateRect + UpdateWindow.
find_package(benchmark REQUIRED)
add_executable(bench_window_paint ${CMAKE_CURRENT_LIST_DIR}/paint/window_paint_bench.cpp)
target_link_libraries(bench_window_paint PRIVATE qelplatform benchmark::benchmark)
target_include_directories(bench_window_paint PRIVATE ${PROJECT_SOURCE_DIR})  # res/MissionLayout.h
