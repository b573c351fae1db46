# The display backends: where top-level windows appear (headless for now). The display shows
# frames that the window system paints and knows nothing of windows.
target_sources(qelplatform_display PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless.cpp)
