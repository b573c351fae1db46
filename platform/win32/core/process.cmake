# Processes: ShellExecuteA runs a program in a session of its own.
target_sources(qelplatform_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/shell_execute.cpp)
