# Installs the module with the platform libraries it needs, the host program lobby with the
# default skin it changes into and its manual page, the host header (with the platform types it
# names), a CMake package config and a pkg-config file. Both configs are relocatable: they find
# the prefix from their own place, so `cmake --install --prefix DIR` works for any DIR.
# Three components, one Debian package each (cmake/QelPackage.cmake): runtime (the libraries),
# dev (what a host builds with) and lobby (the program).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Versioned as Debian expects of a public library: the file libX.so.1.3.1, the soname link
# libX.so.1 beside it at run time, and the unversioned libX.so only for building. A host
# dlopens the soname, the one name that the runtime package carries.
set(QEL_LIBRARIES qelTransfers qelplatform qelService qelInterfaceControls)
foreach(library IN LISTS QEL_LIBRARIES)
  set_target_properties(${library} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endforeach()
set(QEL_MODULE_FILE libqelTransfers.so.${PROJECT_VERSION_MAJOR})

# A host loads the module with dlopen, so only the header target is exported.
install(TARGETS ${QEL_LIBRARIES}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
install(FILES
  ${PROJECT_SOURCE_DIR}/interface/IDownLoadService.h
  ${PROJECT_SOURCE_DIR}/interface/DownLoadRequest.h
  ${PROJECT_SOURCE_DIR}/interface/UnknownEx.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qelTransfers/interface COMPONENT dev)
install(FILES
  ${PROJECT_SOURCE_DIR}/platform/win32/core/include/win32/types.h
  ${PROJECT_SOURCE_DIR}/platform/win32/core/include/win32/export.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qelTransfers/win32 COMPONENT dev)
install(TARGETS lobby RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT lobby)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/skin/img ${PROJECT_SOURCE_DIR}/res/skin/skins
  DESTINATION ${CMAKE_INSTALL_DATADIR}/qelTransfers/skin COMPONENT lobby)
install(FILES ${CMAKE_BINARY_DIR}/share/man/man1/lobby.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT lobby)

add_library(qelTransfersHeaders INTERFACE)
target_include_directories(qelTransfersHeaders INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/qelTransfers>)
install(TARGETS qelTransfersHeaders EXPORT qelTransfersTargets COMPONENT dev)
install(EXPORT qelTransfersTargets NAMESPACE qelTransfers:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelTransfers
  COMPONENT dev)

# qelTransfers_MODULE: the installed module, the path a host hands to dlopen.
file(WRITE ${CMAKE_BINARY_DIR}/qelTransfersConfig.cmake.in
"@PACKAGE_INIT@
include(\"\${CMAKE_CURRENT_LIST_DIR}/qelTransfersTargets.cmake\")
set_and_check(qelTransfers_MODULE \"@PACKAGE_CMAKE_INSTALL_LIBDIR@/${QEL_MODULE_FILE}\")
")
configure_package_config_file(${CMAKE_BINARY_DIR}/qelTransfersConfig.cmake.in
  ${CMAKE_BINARY_DIR}/qelTransfersConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelTransfers
  PATH_VARS CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/qelTransfersConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/qelTransfersConfig.cmake ${CMAKE_BINARY_DIR}/qelTransfersConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/qelTransfers COMPONENT dev)

# The variable module is the path a host hands to dlopen.
file(RELATIVE_PATH qel_pc_to_prefix /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
string(REGEX REPLACE "/$" "" qel_pc_to_prefix "${qel_pc_to_prefix}")
file(WRITE ${CMAKE_BINARY_DIR}/qelTransfers.pc
"prefix=\${pcfiledir}/${qel_pc_to_prefix}
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}/qelTransfers
module=\${libdir}/${QEL_MODULE_FILE}

Name: qelTransfers
Description: Download-and-install module for the game lobby (header only: load the module with dlopen)
Version: ${PROJECT_VERSION}
Cflags: -I\${includedir}
Libs: -ldl
")
install(FILES ${CMAKE_BINARY_DIR}/qelTransfers.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
