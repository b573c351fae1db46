# The display backends (headless) and the saved frames of top-level windows.
target_sources(qelplatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/headless.cpp)
