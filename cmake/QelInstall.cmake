# Installs the module with the platform libraries it needs, the host program lobby with the
# default skin it changes into, the host header (with the platform types it names), a CMake
# package config and a pkg-config file. Both configs are relocatable: they find the prefix from
# their own place, so `cmake --install --prefix DIR` works for any DIR.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# A host loads the module with dlopen, so only the header target is exported.
install(TARGETS qelTransfers qelplatform qelService qelInterfaceControls
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES
  ${PROJECT_SOURCE_DIR}/interface/IDownLoadService.h
  ${PROJECT_SOURCE_DIR}/interface/DownLoadRequest.h
  ${PROJECT_SOURCE_DIR}/interface/UnknownEx.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qelTransfers/interface)
install(FILES
  ${PROJECT_SOURCE_DIR}/platform/win32/core/include/win32/types.h
  ${PROJECT_SOURCE_DIR}/platform/win32/core/include/win32/export.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qelTransfers/win32)
install(TARGETS lobby RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/skin/img ${PROJECT_SOURCE_DIR}/res/skin/skins
  DESTINATION ${CMAKE_INSTALL_DATADIR}/qelTransfers/skin)

add_library(qelTransfersHeaders INTERFACE)
target_include_directories(qelTransfersHeaders INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qelTransfers>)
install(TARGETS qelTransfersHeaders EXPORT qelTransfersTargets)
install(EXPORT qelTransfersTargets NAMESPACE qelTransfers:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelTransfers)

# qelTransfers_MODULE: the installed module, the path a host hands to dlopen.
file(WRITE ${CMAKE_BINARY_DIR}/qelTransfersConfig.cmake.in
"@PACKAGE_INIT@
include(\"\${CMAKE_CURRENT_LIST_DIR}/qelTransfersTargets.cmake\")
set_and_check(qelTransfers_MODULE \"@PACKAGE_CMAKE_INSTALL_LIBDIR@/libqelTransfers.so\")
")
configure_package_config_file(${CMAKE_BINARY_DIR}/qelTransfersConfig.cmake.in
  ${CMAKE_BINARY_DIR}/qelTransfersConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelTransfers
  PATH_VARS CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/qelTransfersConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/qelTransfersConfig.cmake ${CMAKE_BINARY_DIR}/qelTransfersConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelTransfers)

# The variable module is the path a host hands to dlopen.
file(RELATIVE_PATH qel_pc_to_prefix /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
string(REGEX REPLACE "/$" "" qel_pc_to_prefix "${qel_pc_to_prefix}")
file(WRITE ${CMAKE_BINARY_DIR}/qelTransfers.pc
"prefix=\${pcfiledir}/${qel_pc_to_prefix}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}/qelTransfers
module=\${libdir}/libqelTransfers.so

Name: qelTransfers
Description: Download-and-install module for the game lobby (header only: load the module with dlopen)
Version: ${PROJECT_VERSION}
Cflags: -I\${includedir}
Libs: -ldl
")
install(FILES ${CMAKE_BINARY_DIR}/qelTransfers.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
