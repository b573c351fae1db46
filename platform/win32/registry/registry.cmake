# The registry: HKEY_CURRENT_USER in one .reg text file, the Reg* calls on it, and the
# import and export of .reg files for the host's tools.
target_sources(qelplatform_registry PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/utf16.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reg_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reg_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_disk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_handles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_ansi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_lock_directory.cpp)
