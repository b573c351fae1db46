# The package reader: any archive bytes, opened and extracted into a scratch directory.
qel_fuzz_target(package SOURCE package_fuzz.cpp CORPUS corpus
  TARGETS qel_package qelplatform_registry qelplatform_core LIBS -lminizip -lisal -lz -ldl)
