# Win32 core: types, errors, code page 936, run-time text functions, paths, files, times,
# modules and resources, and the per-thread stop token that lets a cooperative stop wake a
# thread blocked in a platform call. Beside the files: a directory's free disk space, the
# locked file that is always made afresh (a download's temporary file), and the base directory
# that confines what is written below it.
target_sources(qelplatform_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/failure_log.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cp936.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cp936_user_areas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_handle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/direct_writes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/disk_space.cpp
  ${CMAKE_CURRENT_LIST_DIR}/locked_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regular_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/held_file_move.cpp
  ${CMAKE_CURRENT_LIST_DIR}/beneath_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_directory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_directory_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_directory_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_directory_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_directory_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/unnamed_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_information.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stop_token.cpp)
target_link_libraries(qelplatform_core PRIVATE ${CMAKE_DL_LIBS})
