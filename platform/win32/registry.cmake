# The registry: HKEY_CURRENT_USER in one .reg text file, the Reg* calls on it, and the
# import and export of .reg files for the host's tools.
target_include_directories(qelplatform PUBLIC ${CMAKE_CURRENT_LIST_DIR}/core/include)
target_sources(qelplatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/core/utf16.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/registry_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/reg_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/reg_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/registry_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/registry_handles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/registry_ansi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/registry_calls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/registry_files.cpp)
