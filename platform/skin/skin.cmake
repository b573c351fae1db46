# libqelInterfaceControls.so holds the skin library: skinned dialogs and buttons, PNG images.
# A lobby links it by this name.
pkg_check_modules(QEL_SKIN_PNG REQUIRED IMPORTED_TARGET libpng)
add_library(qelInterfaceControls SHARED
  ${CMAKE_CURRENT_LIST_DIR}/png_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/button_strip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skin_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skin_button.cpp)
target_include_directories(qelInterfaceControls PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(qelInterfaceControls PUBLIC qelplatform PRIVATE PkgConfig::QEL_SKIN_PNG)
