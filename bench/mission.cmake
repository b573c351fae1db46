# Paint of the mission window itself with the default skin.
find_package(benchmark REQUIRED)
add_executable(bench_mission_paint ${CMAKE_CURRENT_LIST_DIR}/mission/mission_paint_bench.cpp)
target_link_libraries(bench_mission_paint PRIVATE qel_service qel_mission benchmark::benchmark)
target_compile_definitions(bench_mission_paint PRIVATE QEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
