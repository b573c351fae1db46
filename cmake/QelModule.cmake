# The module's own code stores its texts in code page 936: a Chinese literal in a UTF-8 source
# becomes GB2312 bytes in the binary.
function(qel_module_charset target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP936)
endfunction()

# The include root of the module and the host: a folder in the build tree holding a link to each
# of their source folders and nothing else, so that "mission/x.h" resolves while nothing under
# platform/ can be reached by its path in the tree; the platform is seen only through the public
# headers its libraries offer.
set(QEL_MODULE_FOLDERS interface internal install lobby mission package res service transfer)
set(QEL_MODULE_INCLUDE_DIR ${CMAKE_BINARY_DIR}/module-include)
file(MAKE_DIRECTORY ${QEL_MODULE_INCLUDE_DIR})
foreach(folder IN LISTS QEL_MODULE_FOLDERS)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${QEL_MODULE_INCLUDE_DIR}/${folder} SYMBOLIC)
endforeach()

# A static library of the module: position-independent, linked into libqelTransfers.so and
# into the tests and tools that need it.
function(qel_module_library target)
  add_library(${target} STATIC ${ARGN})
  target_include_directories(${target} PUBLIC ${QEL_MODULE_INCLUDE_DIR})
  qel_module_charset(${target})
endfunction()
