# Processes: ShellExecuteA runs a program in a session of its own.
target_sources(qelplatform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/core/shell_execute.cpp)
target_include_directories(qelplatform PUBLIC ${CMAKE_CURRENT_LIST_DIR}/core/include)
