# The Debian packages, one per install component (cmake/QelInstall.cmake), built by CPack's DEB
# generator: `bash scripts/package.sh OUTDIR` configures for /usr and runs it.
#   libqeltransfers1     the module and the three platform libraries it links
#   libqeltransfers-dev  the host header, the CMake package config, the pkg-config file
#   qeltransfers-lobby   the program lobby, its default skin and its manual page
# Dependencies on other packages come from dpkg-shlibdeps; the three depend on one another at
# exactly this version, since the module and its platform libraries change together.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qeltransfers)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "qelTransfers maintainers <maintainers@qeltransfers.invalid>")
set(CPACK_STRIP_FILES ON)
# The prefix the build was configured for, so the packages hold what lobby and the configs expect.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev lobby)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# lobby links the platform library of its sibling package: dpkg-shlibdeps, which runs in each
# package's staging directory, finds it in the runtime package's (the Depends names it).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ../runtime${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(qel_exact "(= ${PROJECT_VERSION})")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libqeltransfers1)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The shlibs file (each soname at exactly this version) and libc's ldconfig trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The window's texts are Chinese and Latin: the faces the platform's font resolver asks for.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS "fonts-arphic-uming, fonts-dejavu-core")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "download-and-install module for a game lobby
qelTransfers is loaded by a game lobby with dlopen: it downloads game packages
over HTTP, shows a skinned two-slot progress window and installs each finished
package (a zip archive) into the lobby's install directory.

This package holds the module and the platform libraries it stands on.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libqeltransfers-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libqeltransfers1 ${qel_exact}")
set(CPACK_COMPONENT_DEV_DESCRIPTION "download-and-install module for a game lobby - development files
qelTransfers is loaded by a game lobby with dlopen: it downloads game packages
over HTTP, shows a skinned two-slot progress window and installs each finished
package (a zip archive) into the lobby's install directory.

This package holds what a host builds with: the interface header, a CMake
package config and a pkg-config file, each naming the module's path.")

set(CPACK_DEBIAN_LOBBY_PACKAGE_NAME qeltransfers-lobby)
set(CPACK_DEBIAN_LOBBY_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_LOBBY_PACKAGE_DEPENDS "libqeltransfers1 ${qel_exact}")
set(CPACK_COMPONENT_LOBBY_DESCRIPTION "host program for the qelTransfers game lobby module
lobby loads the qelTransfers module as a game lobby does and drives it from the
command line: it downloads and installs a game package and prints one result
line, edits the registry file the module reads, and runs a demonstration on a
local server.")


# Each package's copyright file and changelog, under /usr/share/doc/PACKAGE. The changelog's
# date is SOURCE_DATE_EPOCH's when set (scripts/package.sh sets it to the last commit's), so
# the packages build the same twice.
string(TIMESTAMP QEL_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
find_program(QEL_GZIP gzip REQUIRED)
execute_process(COMMAND ${QEL_GZIP} -9 -n -f -k ${CMAKE_BINARY_DIR}/packaging/changelog COMMAND_ERROR_IS_FATAL ANY)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER ${component} upper)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${upper}_PACKAGE_NAME} COMPONENT ${component})
endforeach()

include(CPack)
