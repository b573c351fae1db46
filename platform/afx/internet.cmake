# The internet classes: CInternetSession, CHttpFile, CInternetException over libcurl's multi
# interface.
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
target_sources(qelplatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/internet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_transfer.cpp)
target_link_libraries(qelplatform PRIVATE PkgConfig::CURL)
