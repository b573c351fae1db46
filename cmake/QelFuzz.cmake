# Fuzz targets are built by scripts/fuzz.sh with clang's libFuzzer, outside this build: the
# module's targets need g++ for their code page. The build tells the script what each target
# compiles, so the source lists live in one place.
#
# qel_fuzz_target(NAME SOURCE file TARGETS lib... [LIBS -lx...] CORPUS dir [MAX_LEN n]
#                 [PRIVATE_HEADERS dir...])
# writes build/fuzz/NAME.fuzz: the fuzz source, the sources and include directories of the
# named libraries, the link flags and the committed corpus. PRIVATE_HEADERS names folders whose
# internal headers the fuzz source reads (a white-box target of a layer's internals).
function(qel_fuzz_target name)
  cmake_parse_arguments(F "" "SOURCE;CORPUS;MAX_LEN" "TARGETS;LIBS;PRIVATE_HEADERS" ${ARGN})
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 65536)
  endif()
  set(content "fuzz ${CMAKE_CURRENT_LIST_DIR}/${F_SOURCE}\ncorpus ${CMAKE_CURRENT_LIST_DIR}/${F_CORPUS}\nmax_len ${F_MAX_LEN}\n")
  string(APPEND content "include ${PROJECT_SOURCE_DIR}\n")
  foreach(dir IN LISTS F_PRIVATE_HEADERS)
    string(APPEND content "include ${PROJECT_SOURCE_DIR}/${dir}\n")
  endforeach()
  foreach(lib IN LISTS F_LIBS)
    string(APPEND content "lib ${lib}\n")
  endforeach()
  foreach(target IN LISTS F_TARGETS)
    string(APPEND content "dir $<TARGET_PROPERTY:${target},SOURCE_DIR>\n")
    string(APPEND content "sources $<JOIN:$<TARGET_PROPERTY:${target},SOURCES>, >\n")
    string(APPEND content "includes $<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>, >\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/${name}.fuzz CONTENT "${content}")
endfunction()
