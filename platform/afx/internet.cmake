# The internet classes: CInternetSession, CHttpFile, CInternetException over libcurl's multi
# interface, received on a thread of each transfer's own into a ring.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
target_sources(qelplatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/internet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_transfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_response_head.cpp
  ${CMAKE_CURRENT_LIST_DIR}/receive_ring.cpp)
target_link_libraries(qelplatform PRIVATE PkgConfig::CURL)
