#!/usr/bin/env bash
# Extraction benchmark, run by hand: bench/extract/run.sh [BUILD_DIR] [RUNS]
# After a build with benchmarks in BUILD_DIR (default: build/ of the source tree): qel-extract
# against unzip, bsdtar and miniunzip on one ~1 GiB deflated entry and on ~20,000 small files,
# alternating, RUNS runs each (default 5), in a temporary directory inside the build directory
# (the project's file system; BENCH_DIR names another). Prints the median wall time of each
# tool, its ratio to bsdtar, and the bound: inflating the data to nowhere, into 16 KiB pieces
# as the layer does and, for comparison, into 256 KiB pieces as bsdtar does.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${2:-5}
cd "$here/../.."
extract="$build/bin/qel-extract"
bound="$build/bin/qel-inflate-bound"
for tool in "$extract" "$bound"; do
  [ -x "$tool" ] || { echo "missing $tool: build the targets qel-extract and qel-inflate-bound first" >&2; exit 2; }
done
work=${BENCH_DIR:-$build/bench-extract}
mkdir -p "$work"
echo "building the packages in $work (once)"
python3 bench/extract/make_packages.py "$work"

run_tool() {  # tool package output
  case "$1" in
    qel-extract) "$extract" "$2" "$3" >/dev/null ;;
    unzip) unzip -q -o "$2" -d "$3" ;;
    bsdtar) mkdir -p "$3" && bsdtar -xf "$2" -C "$3" ;;
    miniunzip) mkdir -p "$3" && miniunzip -o -x "$2" -d "$3" >/dev/null ;;
  esac
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

tools=(qel-extract unzip bsdtar miniunzip)
for package in large many; do
  declare -A times=()
  bounds=""
  wide=""
  for ((run = 1; run <= runs; run++)); do
    for tool in "${tools[@]}"; do
      rm -rf "$work/out"
      sync
      start=$(date +%s.%N)
      run_tool "$tool" "$work/$package.zip" "$work/out"
      end=$(date +%s.%N)
      times[$tool]+="$(awk "BEGIN { print $end - $start }") "
    done
    bounds+="$("$bound" "$work/$package.zip" 16384 | cut -d' ' -f1) "
    wide+="$("$bound" "$work/$package.zip" 262144 | cut -d' ' -f1) "
  done
  rm -rf "$work/out"
  reference=$(echo "${times[bsdtar]}" | tr ' ' '\n' | grep . | median)
  echo "== $package.zip: median of $runs runs, seconds (ratio to bsdtar)"
  for tool in "${tools[@]}"; do
    m=$(echo "${times[$tool]}" | tr ' ' '\n' | grep . | median)
    printf '  %-12s %8.3f  (%.2f)\n' "$tool" "$m" "$(awk "BEGIN { print $m / $reference }")"
  done
  b=$(echo "$bounds" | tr ' ' '\n' | grep . | median)
  q=$(echo "${times[qel-extract]}" | tr ' ' '\n' | grep . | median)
  w=$(echo "$wide" | tr ' ' '\n' | grep . | median)
  printf '  %-12s %8.3f  (qel-extract is %.2f times the bound)\n' "inflate 16K" "$b" "$(awk "BEGIN { print $q / $b }")"
  printf '  %-12s %8.3f  (qel-extract is %.2f times the bound)\n' "inflate 256K" "$w" "$(awk "BEGIN { print $q / $w }")"
  unset times
done
