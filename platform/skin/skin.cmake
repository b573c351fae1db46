# The skin library: skinned dialogs and buttons, PNG images.
pkg_check_modules(QEL_SKIN_PNG REQUIRED IMPORTED_TARGET libpng)
target_sources(qelInterfaceControls PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/png_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/button_strip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skin_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skin_button.cpp)
target_link_libraries(qelInterfaceControls PRIVATE PkgConfig::QEL_SKIN_PNG)
