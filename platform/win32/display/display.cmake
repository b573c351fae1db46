# The display backends: where top-level windows appear. The display shows frames that the
# window system paints and knows nothing of windows. The desktop backend uses SDL 2 on X11.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QEL_SDL2 REQUIRED IMPORTED_TARGET sdl2 x11)
target_sources(qelplatform_display PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box_window.cpp)
target_link_libraries(qelplatform_display PRIVATE PkgConfig::QEL_SDL2)
target_link_libraries(qelplatform PRIVATE PkgConfig::QEL_SDL2)
