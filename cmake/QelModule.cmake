# The module's own code stores its texts in code page 936: a Chinese literal in a UTF-8 source
# becomes GB2312 bytes in the binary.
function(qel_module_charset target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=CP936)
endfunction()

# A static library of the module: position-independent, linked into libqelTransfers.so and
# into the tests and tools that need it.
function(qel_module_library target)
  add_library(${target} STATIC ${ARGN})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  qel_module_charset(${target})
endfunction()
