# Per-thread stop token: lets a cooperative stop wake a thread blocked in a platform call.
target_sources(qelplatform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/stop_token.cpp)
