# The path mapping: any code page 936 text as a Win32 path, relative, absolute or on a drive.
qel_fuzz_target(paths SOURCE paths_fuzz.cpp CORPUS paths_corpus MAX_LEN 1024
  TARGETS qelplatform_core LIBS -ldl)
# The .reg reader: any bytes as a .reg file; what reads is written and must read the same.
qel_fuzz_target(registry SOURCE registry_fuzz.cpp CORPUS registry_corpus
  TARGETS qelplatform_registry qelplatform_core LIBS -ldl PRIVATE_HEADERS platform/win32/registry)
