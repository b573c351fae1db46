# Processes: ShellExecuteA runs a program in a session of its own; the processors the process
# may run on.
target_sources(qelplatform_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/shell_execute.cpp
  ${CMAKE_CURRENT_LIST_DIR}/processors.cpp)
