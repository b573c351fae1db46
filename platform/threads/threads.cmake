# The thread and lock library: CServiceThread, CThreadLock, CThreadLockHandle.
target_sources(qelService PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/service_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thread_lock.cpp)
