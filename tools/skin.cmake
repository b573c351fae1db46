# qel-skin: draws the default skin of the mission window (res/skin/ holds its output).
add_executable(qel-skin ${CMAKE_CURRENT_LIST_DIR}/qel-skin.cpp)
target_link_libraries(qel-skin PRIVATE qelplatform)
