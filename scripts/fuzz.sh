#!/usr/bin/env bash
# Builds the package fuzz target with clang (libFuzzer, AddressSanitizer, UBSan) in build-fuzz/
# and runs it briefly on the committed corpus. The target compiles the extraction layer and
# the platform's file core itself, so it needs no other build; ISA-L, the layer's inflate
# engine, is linked as the system's library and is not instrumented. QEL_FUZZ_SECONDS sets
# the run time (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-fuzz
mkdir -p "$out/objects" "$out/corpus"
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined
       -Iplatform -I. $(pkg-config --cflags minizip libisal))
sources=(package/*.cpp
         platform/win32/{errors,cp936,crt,paths,file_handle,files,time}.cpp
         tests/package/fuzz/package_fuzz.cpp)
objects=()
for source in "${sources[@]}"; do
  objects+=("$out/objects/$(echo "$source" | tr / _).o")
done
# Compiles in parallel; every object is rebuilt, which takes a few seconds.
pids=()
for i in "${!sources[@]}"; do
  clang++ "${flags[@]}" -c "${sources[$i]}" -o "${objects[$i]}" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ "$failed" -eq 0 ] || { echo "fuzz.sh: compilation failed" >&2; exit 1; }
clang++ -fsanitize=fuzzer,address,undefined "${objects[@]}" $(pkg-config --libs minizip libisal) -lz -o "$out/package_fuzz"
# New inputs go to build-fuzz/corpus; the committed corpus is only read.
"$out/package_fuzz" -max_total_time="${QEL_FUZZ_SECONDS:-60}" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$out/corpus" tests/package/fuzz/corpus
