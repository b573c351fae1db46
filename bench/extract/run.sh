#!/usr/bin/env bash
# Extraction benchmark, run by hand after a build with benchmarks (bench/extract/run.sh [BUILD_DIR] [RUNS];
# BUILD_DIR defaults to build/ of the source tree): qel-extract against unzip, bsdtar and miniunzip on one ~1 GiB deflated
# entry and on ~20,000 small files, alternating, RUNS runs each (default 5), in a temporary
# directory inside the build directory (the project's file system). Prints for each tool the
# median wall time, its ratio to bsdtar, the median CPU time (user + system) and the peak
# resident memory, measured by GNU time; then the bound: ISA-L, the layer's engine, inflating
# the data to nowhere in the layer's 256 KiB pieces, with the CRC-32 that the layer takes and
# without it.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${2:-5}
cd "$here/../.."
extract="$build/bin/qel-extract"
bound="$build/bin/qel-inflate-bound"
for tool in "$extract" "$bound" /usr/bin/time; do
  [ -x "$tool" ] || { echo "missing $tool: build qel-extract and qel-inflate-bound, install GNU time" >&2; exit 2; }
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
export -f run_tool
export extract

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_median() { cut -d' ' -f"$1" "$2" | median; }

tools=(qel-extract unzip bsdtar miniunzip)
for package in large many; do
  for tool in "${tools[@]}"; do : >"$work/$tool.times"; done
  : >"$work/bound.times"
  : >"$work/bare.times"
  for ((run = 1; run <= runs; run++)); do
    for tool in "${tools[@]}"; do
      rm -rf "$work/out"
      sync
      # wall, CPU (user + system) and peak resident set in KiB, one line per run
      /usr/bin/time -f '%e %U %S %M' -o "$work/one.time" bash -c 'run_tool "$@"' _ "$tool" "$work/$package.zip" "$work/out"
      awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$work/one.time" >>"$work/$tool.times"
    done
    "$bound" "$work/$package.zip" 262144 | cut -d' ' -f1 >>"$work/bound.times"
    "$bound" "$work/$package.zip" 262144 nocrc | cut -d' ' -f1 >>"$work/bare.times"
  done
  rm -rf "$work/out"
  reference=$(column_median 1 "$work/bsdtar.times")
  echo "== $package.zip: median of $runs runs (wall ratio to bsdtar)"
  printf '  %-12s %8s %7s %8s %10s\n' tool wall ratio cpu "peak RSS"
  for tool in "${tools[@]}"; do
    wall=$(column_median 1 "$work/$tool.times")
    cpu=$(column_median 2 "$work/$tool.times")
    rss=$(column_median 3 "$work/$tool.times")
    printf '  %-12s %7.2fs %7.2f %7.2fs %7.1f MiB\n' "$tool" "$wall" "$(awk "BEGIN { print $wall / $reference }")" \
      "$cpu" "$(awk "BEGIN { print $rss / 1024 }")"
  done
  q=$(column_median 1 "$work/qel-extract.times")
  b=$(median <"$work/bound.times")
  n=$(median <"$work/bare.times")
  printf '  %-12s %7.2fs  (qel-extract is %.2f times the bound)\n' "ISA-L + CRC" "$b" "$(awk "BEGIN { print $q / $b }")"
  printf '  %-12s %7.2fs  (qel-extract is %.2f times the bound)\n' "ISA-L alone" "$n" "$(awk "BEGIN { print $q / $n }")"
done
rm -f "$work"/*.times "$work/one.time"
