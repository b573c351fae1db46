# The internet classes: CInternetSession, CHttpFile, CInternetException over libcurl's multi
# interface, received on a thread of each transfer's own into a ring.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
target_sources(qelplatform_afx_internet PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/internet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_transfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/receive_ring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rate_pacer.cpp)
target_link_libraries(qelplatform_afx_internet PRIVATE PkgConfig::CURL)
target_link_libraries(qelplatform PRIVATE PkgConfig::CURL)

# The response head parser needs nothing but the standard library: a unit of its own, which
# the fuzz target compiles alone.
add_library(qelplatform_http_head OBJECT ${CMAKE_CURRENT_LIST_DIR}/http_response_head.cpp)
target_link_libraries(qelplatform PRIVATE qelplatform_http_head)
