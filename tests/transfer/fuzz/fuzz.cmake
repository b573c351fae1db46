# The download worker's first-block check: any first block the worker could read.
qel_fuzz_target(first_block SOURCE first_block_fuzz.cpp CORPUS first_block_corpus MAX_LEN 4096
  TARGETS qel_transfer_first_block)
