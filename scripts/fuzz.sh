#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer, UBSan) in build-fuzz/ and
# runs each on its committed corpus. What a target compiles comes from the build's description
# of it (build/fuzz/NAME.fuzz, written by cmake/QelFuzz.cmake from tests/*/fuzz/fuzz.cmake), so
# the default preset is configured first. QEL_FUZZ_SECONDS sets each run's time (default 60);
# the arguments name the targets to run (default: all of them).
#
#   bash scripts/fuzz.sh                             every target for a minute
#   QEL_FUZZ_SECONDS=600 bash scripts/fuzz.sh paths  a longer run of one target
#
# A target's name is that of its build/fuzz/NAME.fuzz. The figures of a run (executions, time,
# cov: and ft:) are libFuzzer's last lines; new inputs go to build-fuzz/NAME/corpus and a
# crashing input to build-fuzz/NAME/crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
out=build-fuzz
seconds="${QEL_FUZZ_SECONDS:-60}"
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined)

# Compiles one target's sources in parallel; each source with the include directories of its
# library. Objects are rebuilt every time, which takes a few seconds.
build_target() {
  local description=$1 name=$2 objects=() pids=() fuzz="" corpus="" max_len="" dir="" libs=()
  local includes=() every=() key rest
  mkdir -p "$out/$name/objects" "$out/$name/corpus"
  while read -r key rest; do
    case "$key" in
      fuzz) fuzz=$rest ;;
      corpus) corpus=$rest ;;
      max_len) max_len=$rest ;;
      include) includes+=("-I$rest") ;;
      lib) libs+=("$rest") ;;
      dir) dir=$rest ;;
      sources) sources_of_dir=($rest) ;;
      includes)
        local own=()
        for path in $rest; do own+=("-I$path"); every+=("-I$path"); done
        for source in "${sources_of_dir[@]}"; do
          [[ "$source" = /* ]] || source="$dir/$source"
          local object="$out/$name/objects/$(echo "${source#$PWD/}" | tr / _).o"
          clang++ "${flags[@]}" "${includes[@]}" "${own[@]}" -c "$source" -o "$object" &
          pids+=($!)
          objects+=("$object")
        done ;;
    esac
  done < "$description"
  clang++ "${flags[@]}" "${includes[@]}" "${every[@]}" -c "$fuzz" -o "$out/$name/objects/fuzz.o" &
  pids+=($!)
  local failed=0
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ "$failed" -eq 0 ] || { echo "fuzz.sh: $name: compilation failed" >&2; return 1; }
  clang++ -fsanitize=fuzzer,address,undefined "$out/$name/objects/"*.o "${libs[@]}" -o "$out/$name/fuzz"
  # New inputs go to build-fuzz/NAME/corpus and a crashing input to build-fuzz/NAME/; the
  # committed corpus is only read.
  echo "== fuzz $name: ${seconds} s =="
  "$out/$name/fuzz" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/$name/" -print_final_stats=1 "$out/$name/corpus" "$corpus"
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for description in build/fuzz/*.fuzz; do targets+=("$(basename "$description" .fuzz)"); done
fi
for name in "${targets[@]}"; do
  build_target "build/fuzz/$name.fuzz" "$name"
done
