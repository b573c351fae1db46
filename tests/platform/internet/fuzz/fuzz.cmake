# The response head parser: any sequence of header lines, with redirects followed or not.
qel_fuzz_target(http_response_head SOURCE http_response_head_fuzz.cpp CORPUS http_response_head_corpus
  MAX_LEN 4096 TARGETS qelplatform_http_head PRIVATE_HEADERS platform/afx/internet)
