# The module's own code stores its texts in code page 936: a Chinese literal in a UTF-8 source
# becomes GB2312 bytes in the binary.
function(qel_module_charset target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP936)
endfunction()

# The module's folders are layers too. Each library of the module, and the host program, gets
# an include root of its own: a folder in the build tree, module-roots/<target>, holding a
# link to its own source folder and to each folder it may use, and for a folder it may use
# only in part, a folder of that name with links to those headers alone. So "package/x.h"
# resolves in a library that uses package/ and is not found in one that does not, and nothing
# under platform/ can be reached by its path in the tree: the platform is seen only through
# the public headers its libraries offer. A library's root is public, so whoever links it sees
# what its headers include.
set(QEL_MODULE_ROOTS_DIR ${CMAKE_BINARY_DIR}/module-roots)

# qel_module_include_root(target FOLDERS folder... [HEADERS folder/header.h...]): makes the root
# afresh at each configuration, so that a folder taken out of the list is gone from it. The
# removal takes the links away without following them; a root that is itself a link (never
# made here) is only unlinked.
function(qel_module_include_root target)
  cmake_parse_arguments(R "" "" "FOLDERS;HEADERS" ${ARGN})
  set(root ${QEL_MODULE_ROOTS_DIR}/${target})
  if(IS_SYMLINK ${root})
    file(REMOVE ${root})
  endif()
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS R_FOLDERS)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  foreach(header IN LISTS R_HEADERS)
    get_filename_component(folder ${header} DIRECTORY)
    file(MAKE_DIRECTORY ${root}/${folder})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
  endforeach()
  set(QEL_MODULE_ROOT ${root} PARENT_SCOPE)
endfunction()

# qel_module_layer(target [USES folder...] [USES_HEADERS folder/header.h...]): declares what
# the library of that name, in the current folder, may include: its own folder, the folders of
# USES and the headers of USES_HEADERS, and nothing else of the module.
function(qel_module_layer target)
  cmake_parse_arguments(L "" "" "USES;USES_HEADERS" ${ARGN})
  get_filename_component(own ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  qel_module_include_root(${target} FOLDERS ${own} ${L_USES} HEADERS ${L_USES_HEADERS})
  set_property(GLOBAL PROPERTY QEL_MODULE_ROOT_${target} ${QEL_MODULE_ROOT})
endfunction()

# qel_module_library(target source...): a static library of the module, declared first with
# qel_module_layer: position-independent, linked into libqelTransfers.so and into the tests and
# tools that need it.
function(qel_module_library target)
  get_property(root GLOBAL PROPERTY QEL_MODULE_ROOT_${target})
  if(NOT root)
    message(FATAL_ERROR "${target}: declare what it may include with qel_module_layer first")
  endif()
  add_library(${target} STATIC ${ARGN})
  target_include_directories(${target} PUBLIC ${root})
  qel_module_charset(${target})
endfunction()
