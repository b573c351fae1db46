# libqelService.so holds the thread library, not a service: CServiceThread, CThreadLock and
# CThreadLockHandle. A lobby links it by this name.
add_library(qelService SHARED
  ${CMAKE_CURRENT_LIST_DIR}/service_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thread_lock.cpp)
target_include_directories(qelService PUBLIC ${CMAKE_CURRENT_LIST_DIR}/include)
target_link_libraries(qelService PUBLIC qelplatform)
