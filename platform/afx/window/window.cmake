# Framework window classes: CWnd and message maps, dialogs, controls, device contexts,
# fonts and GDI objects, threads and the application.
target_sources(qelplatform_afx_window PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/thread_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cwnd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cwnd_dispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cwnd_ops.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gdi_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/winthread.cpp)
