#!/usr/bin/env bash
# Extraction benchmark, run by hand after a build with benchmarks (bench/extract/run.sh [BUILD_DIR] [RUNS];
# BUILD_DIR defaults to build/ of the source tree): qel-extract on 1, 2, 4 and 8 threads
# (QEL_INSTALL_THREADS) against bsdtar, unzip and miniunzip on one ~1 GiB deflated entry and on
# ~20,000 small files, alternating, RUNS runs each (default 5), in BENCH_DIR (default a directory
# inside the build directory, the project's file system; a tmpfs keeps the disk's other users
# out of the figures). Prints for each tool the median wall time, its ratio to bsdtar, the
# median CPU time (user + system) and the peak resident memory, measured by GNU time; then the
# bound: ISA-L, the layer's engine, inflating the data to nowhere in the layer's 256 KiB pieces,
# with the CRC-32 that the layer takes and without it. Draws the scaling of qel-extract with
# its threads, beside bsdtar and the bound, into docs/install-scaling.png with gnuplot.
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
command -v gnuplot >/dev/null || { echo "missing gnuplot: run scripts/setup.sh" >&2; exit 2; }
work=${BENCH_DIR:-$build/bench-extract}
mkdir -p "$work"
echo "building the packages in $work (once)"
python3 bench/extract/make_packages.py "$work"

threads=(1 2 4 8)
run_tool() {  # tool package output
  case "$1" in
    qel-extract-*) QEL_INSTALL_THREADS=${1#qel-extract-} "$extract" "$2" "$3" >/dev/null ;;
    unzip) unzip -q -o "$2" -d "$3" ;;
    bsdtar) mkdir -p "$3" && bsdtar -xf "$2" -C "$3" ;;
    miniunzip) mkdir -p "$3" && miniunzip -o -x "$2" -d "$3" >/dev/null ;;
  esac
}
export -f run_tool
export extract

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_median() { cut -d' ' -f"$1" "$2" | median; }

tools=()
for n in "${threads[@]}"; do tools+=("qel-extract-$n"); done
tools+=(bsdtar unzip miniunzip)
plot="$work/scaling.dat"
echo "# package threads qel-wall bsdtar-wall bound-wall" >"$plot"
echo "load before the runs: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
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
  b=$(median <"$work/bound.times")
  n=$(median <"$work/bare.times")
  echo "== $package.zip: median of $runs runs (wall ratio to bsdtar; qel-extract-N: N threads)"
  printf '  %-14s %8s %7s %8s %10s %9s\n' tool wall ratio cpu "peak RSS" "/ bound"
  for tool in "${tools[@]}"; do
    wall=$(column_median 1 "$work/$tool.times")
    cpu=$(column_median 2 "$work/$tool.times")
    rss=$(column_median 3 "$work/$tool.times")
    printf '  %-14s %7.2fs %7.2f %7.2fs %7.1f MiB %9.2f\n' "$tool" "$wall" "$(awk "BEGIN { print $wall / $reference }")" \
      "$cpu" "$(awk "BEGIN { print $rss / 1024 }")" "$(awk "BEGIN { print $wall / $b }")"
    case "$tool" in qel-extract-*) echo "$package ${tool#qel-extract-} $wall $reference $b" >>"$plot" ;; esac
  done
  printf '  %-14s %7.2fs\n' "ISA-L + CRC" "$b"
  printf '  %-14s %7.2fs\n' "ISA-L alone" "$n"
done
echo "load after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -f "$work"/*.times "$work/one.time"

gnuplot <<PLOT
set terminal pngcairo size 900,420 font "DejaVu Sans,10" noenhanced
set output "docs/install-scaling.png"
set multiplot layout 1,2 title "qel-extract on 1 to 8 threads (median of $runs runs)"
set xlabel "threads (QEL_INSTALL_THREADS)"
set ylabel "wall time, s"
set logscale x 2
set xtics (1, 2, 4, 8)
set xrange [0.8:10]
set yrange [0:*]
set offsets 0, 0, graph 0.15, 0
set key bottom left
set grid ytics
set title "large.zip: one 1 GiB entry"
plot "$plot" using 2:(strcol(1) eq "large" ? \$3 : 1/0) with linespoints lw 2 pt 7 title "qel-extract", \
     "" using 2:(strcol(1) eq "large" ? \$4 : 1/0) with lines dt 2 lw 2 title "bsdtar", \
     "" using 2:(strcol(1) eq "large" ? \$5 : 1/0) with lines dt 3 lw 2 title "ISA-L + CRC, no files"
set title "many.zip: 20,000 files"
plot "$plot" using 2:(strcol(1) eq "many" ? \$3 : 1/0) with linespoints lw 2 pt 7 title "qel-extract", \
     "" using 2:(strcol(1) eq "many" ? \$4 : 1/0) with lines dt 2 lw 2 title "bsdtar", \
     "" using 2:(strcol(1) eq "many" ? \$5 : 1/0) with lines dt 3 lw 2 title "ISA-L + CRC, no files"
unset multiplot
PLOT
echo "drew docs/install-scaling.png"
