# Framework core: CObject, exceptions, CString, CFile/CStdioFile, extension modules.
target_sources(qelplatform_afx_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exception.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stdio_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/extension.cpp)
