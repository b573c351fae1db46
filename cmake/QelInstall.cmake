# Installs the module with the platform libraries it needs, the host header (with the platform
# types it names), a CMake package config and a pkg-config file.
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

add_library(qelTransfersHeaders INTERFACE)
target_include_directories(qelTransfersHeaders INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qelTransfers>)
install(TARGETS qelTransfersHeaders EXPORT qelTransfersTargets)
install(EXPORT qelTransfersTargets NAMESPACE qelTransfers:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelTransfers)

file(WRITE ${CMAKE_BINARY_DIR}/qelTransfersConfig.cmake.in
  "@PACKAGE_INIT@\ninclude(\"\${CMAKE_CURRENT_LIST_DIR}/qelTransfersTargets.cmake\")\n")
configure_package_config_file(${CMAKE_BINARY_DIR}/qelTransfersConfig.cmake.in
  ${CMAKE_BINARY_DIR}/qelTransfersConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelTransfers)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/qelTransfersConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/qelTransfersConfig.cmake ${CMAKE_BINARY_DIR}/qelTransfersConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelTransfers)

file(WRITE ${CMAKE_BINARY_DIR}/qelTransfers.pc
"prefix=${CMAKE_INSTALL_PREFIX}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}/qelTransfers

Name: qelTransfers
Description: Download-and-install module for the game lobby (header only: load the module with dlopen)
Version: ${PROJECT_VERSION}
Cflags: -I\${includedir}
Libs: -ldl
")
install(FILES ${CMAKE_BINARY_DIR}/qelTransfers.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
