#!/usr/bin/env bash
# Extraction benchmark, run by hand after a build with benchmarks (bench/extract/run.sh [BUILD_DIR] [RUNS];
# BUILD_DIR defaults to build/ of the source tree): qel-extract on 1, 2, 4 and 8 threads
# (QEL_INSTALL_THREADS) against bsdtar, unzip and miniunzip on one ~1 GiB deflated entry and on
# ~20,000 small files, alternating, RUNS runs each (default 5); beside them the floor: the same
# tree's files written from memory on as many threads, each made without a name, stamped and
# linked at its target as qel-extract does (qel-write-floor), and a two-core row (taskset -c 0,1: qel-extract on its
# default threads, the floor on two, bsdtar). The output goes to BENCH_DIR (default a directory
# inside the build directory: the project's own file system, the disk users install to);
# BENCH_TMPFS=1 puts it on a tmpfs instead, and the output says which. Every tree is removed
# and synced before the next run, outside the timing. Prints for each tool the median wall
# time, its ratio to bsdtar and to the floor on the same threads (for qel-extract also to its
# reach: the floor on as many threads plus the bound's inflating shared among them, or the bound
# alone for the one large entry, which no threads can share), the median CPU time (user +
# system), system time and peak resident memory, measured by GNU time; then the bound: ISA-L,
# the layer's engine, inflating the data to nowhere in the layer's 256 KiB pieces, with the
# CRC-32 that the layer takes and without it, timed as every tool is, as a whole process by
# GNU time; and qel-extract's start-up and end alone (a package of one empty file). Draws the
# scaling of qel-extract with its threads, beside bsdtar, the floor and the bound, into
# docs/install-scaling.png with gnuplot.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${2:-5}
cd "$here/../.."
extract="$build/bin/qel-extract"
bound="$build/bin/qel-inflate-bound"
floor="$build/bin/qel-write-floor"
for tool in "$extract" "$bound" "$floor" /usr/bin/time /usr/bin/taskset; do
  [ -x "$tool" ] || { echo "missing $tool: build qel-extract, qel-inflate-bound and qel-write-floor, install GNU time" >&2; exit 2; }
done
command -v gnuplot >/dev/null || { echo "missing gnuplot: run scripts/setup.sh" >&2; exit 2; }
work=${BENCH_DIR:-$build/bench-extract}
mkdir -p "$work"
echo "building the packages in $work (once)"
python3 bench/extract/make_packages.py "$work"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], "w").writestr("empty.txt", "")' "$work/empty.zip"
out=$work/out
if [ "${BENCH_TMPFS:-0}" = 1 ]; then
  out=$(mktemp -d /dev/shm/qel-bench-extract.XXXXXX)/out
  trap 'rm -rf "$(dirname "$out")"' EXIT
fi
mkdir -p "$out" && fs=$(df --output=fstype "$out" | tail -1) && rmdir "$out"
echo "output on $fs ($(dirname "$out"))$([ "$fs" = tmpfs ] && echo ': a tmpfs, not the disk users install to')"

threads=(1 2 4 8)
run_tool() {  # tool package output
  case "$1" in
    qel-extract-2cores) taskset -c 0,1 "$extract" "$2" "$3" >/dev/null ;;
    qel-extract-*) QEL_INSTALL_THREADS=${1#qel-extract-} "$extract" "$2" "$3" >/dev/null ;;
    floor-2cores) taskset -c 0,1 "$floor" "$2" "$3" 2 >/dev/null ;;
    floor-*) "$floor" "$2" "$3" "${1#floor-}" >/dev/null ;;
    unzip) unzip -q -o "$2" -d "$3" ;;
    bsdtar-2cores) mkdir -p "$3" && taskset -c 0,1 bsdtar -xf "$2" -C "$3" ;;
    bsdtar) mkdir -p "$3" && bsdtar -xf "$2" -C "$3" ;;
    miniunzip) mkdir -p "$3" && miniunzip -o -x "$2" -d "$3" >/dev/null ;;
  esac
}
export -f run_tool
export extract floor

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_median() { cut -d' ' -f"$1" "$2" | median; }

tools=()
for n in "${threads[@]}"; do tools+=("qel-extract-$n" "floor-$n"); done
tools+=(qel-extract-2cores floor-2cores bsdtar-2cores bsdtar unzip miniunzip)
plot="$work/scaling.dat"
echo "# package threads qel-wall bsdtar-wall bound-wall floor-wall" >"$plot"
echo "load before the runs: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"
for package in large many; do
  for tool in "${tools[@]}"; do : >"$work/$tool.times"; done
  : >"$work/bound.times"
  : >"$work/bare.times"
  : >"$work/startup.times"
  for ((run = 1; run <= runs; run++)); do
    for tool in "${tools[@]}"; do
      rm -rf "$out"
      sync
      # wall, CPU (user + system), peak resident set in KiB and system time, one line per run
      /usr/bin/time -f '%e %U %S %M' -o "$work/one.time" bash -c 'run_tool "$@"' _ "$tool" "$work/$package.zip" "$out"
      awk '{ printf "%s %.2f %s %s\n", $1, $2 + $3, $4, $3 }' "$work/one.time" >>"$work/$tool.times"
    done
    # the bound and qel-extract's start-up, each a whole process under GNU time like the tools
    /usr/bin/time -f '%e' -a -o "$work/bound.times" "$bound" "$work/$package.zip" 262144 >/dev/null
    /usr/bin/time -f '%e' -a -o "$work/bare.times" "$bound" "$work/$package.zip" 262144 nocrc >/dev/null
    rm -rf "$out"
    /usr/bin/time -f '%e' -a -o "$work/startup.times" "$extract" "$work/empty.zip" "$out" >/dev/null
  done
  rm -rf "$out"
  reference=$(column_median 1 "$work/bsdtar.times")
  b=$(median <"$work/bound.times")
  n=$(median <"$work/bare.times")
  up=$(median <"$work/startup.times")
  echo "== $package.zip on $fs: median of $runs runs (ratio: wall to bsdtar's; floor-N: the tree from memory on N threads)"
  printf '  %-18s %8s %7s %7s %8s %8s %10s %8s %8s\n' tool wall ratio "/ floor" cpu sys "peak RSS" "/ bound" "/ reach"
  for tool in "${tools[@]}"; do
    wall=$(column_median 1 "$work/$tool.times")
    cpu=$(column_median 2 "$work/$tool.times")
    rss=$(column_median 3 "$work/$tool.times")
    sys=$(column_median 4 "$work/$tool.times")
    same=""
    case "$tool" in qel-extract-*) same=floor-${tool#qel-extract-} ;; bsdtar-2cores) same=floor-2cores ;; esac
    byfloor=-
    [ -n "$same" ] && byfloor=$(awk "BEGIN { printf \"%.2f\", $wall / $(column_median 1 "$work/$same.times") }")
    # What the threads could reach on many files: the floor's own time with the inflating of
    # the bound shared among them. One entry cannot be shared: its reach is the bound.
    reach=-
    case "$package:$tool" in
      many:qel-extract-2cores) reach=$(awk "BEGIN { printf \"%.2f\", $wall / ($(column_median 1 "$work/floor-2cores.times") + $b / 2) }") ;;
      many:qel-extract-*) reach=$(awk "BEGIN { printf \"%.2f\", $wall / ($(column_median 1 "$work/$same.times") + $b / ${tool#qel-extract-}) }") ;;
      large:qel-extract-*) reach=$(awk "BEGIN { printf \"%.2f\", $wall / $b }") ;;
    esac
    printf '  %-18s %7.2fs %7.2f %7s %7.2fs %7.2fs %6.1f MiB %8.2f %8s\n' "$tool" "$wall" \
      "$(awk "BEGIN { print $wall / $reference }")" "$byfloor" "$cpu" "$sys" "$(awk "BEGIN { print $rss / 1024 }")" \
      "$(awk "BEGIN { print $wall / $b }")" "$reach"
    case "$tool" in
      qel-extract-[0-9] | qel-extract-[0-9][0-9]) echo "$package ${tool#qel-extract-} $wall $reference $b $(column_median 1 "$work/floor-${tool#qel-extract-}.times")" >>"$plot" ;;
    esac
  done
  echo "  the bound, ISA-L inflating to nowhere, timed as a whole process by GNU time as the tools are:"
  printf '  %-18s %7.2fs\n' "ISA-L + CRC" "$b"
  printf '  %-18s %7.2fs\n' "ISA-L alone" "$n"
  printf '  %-18s %7.2fs  (qel-extract on a package of one empty file: its start-up and end)\n' "start-up" "$up"
  echo "  two cores: qel-extract / bsdtar $(awk "BEGIN { printf \"%.2f\", $(column_median 1 "$work/qel-extract-2cores.times") / $(column_median 1 "$work/bsdtar-2cores.times") }") wall"
done
echo "load after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -f "$work"/*.times "$work/one.time"

gnuplot <<PLOT
set terminal pngcairo size 900,420 font "DejaVu Sans,10" noenhanced
set output "docs/install-scaling.png"
set multiplot layout 1,2 title "qel-extract on 1 to 8 threads, output on $fs (median of $runs runs)"
set xlabel "threads (QEL_INSTALL_THREADS)"
set ylabel "wall time, s"
set logscale x 2
set xtics (1, 2, 4, 8)
set xrange [0.8:10]
set yrange [0:*]
set offsets 0, 0, graph 0.5, 0
set key top right
set grid ytics
set title "large.zip: one 1 GiB entry"
plot "$plot" using 2:(strcol(1) eq "large" ? \$3 : 1/0) with linespoints lw 2 pt 7 title "qel-extract", \
     "" using 2:(strcol(1) eq "large" ? \$4 : 1/0) with lines dt 2 lw 2 title "bsdtar", \
     "" using 2:(strcol(1) eq "large" ? \$5 : 1/0) with lines dt 3 lw 2 title "ISA-L + CRC, no files", \
     "" using 2:(strcol(1) eq "large" ? \$6 : 1/0) with linespoints dt 4 lw 2 pt 6 title "floor: the files from memory"
set title "many.zip: 20,000 files"
plot "$plot" using 2:(strcol(1) eq "many" ? \$3 : 1/0) with linespoints lw 2 pt 7 title "qel-extract", \
     "" using 2:(strcol(1) eq "many" ? \$4 : 1/0) with lines dt 2 lw 2 title "bsdtar", \
     "" using 2:(strcol(1) eq "many" ? \$5 : 1/0) with lines dt 3 lw 2 title "ISA-L + CRC, no files", \
     "" using 2:(strcol(1) eq "many" ? \$6 : 1/0) with linespoints dt 4 lw 2 pt 6 title "floor: the files from memory", \
     "" using 2:(strcol(1) eq "many" ? \$6 + \$5 / \$2 : 1/0) with linespoints dt 5 lw 2 pt 4 lc rgb "dark-red" title "reach: floor + bound / threads"
unset multiplot
PLOT
echo "drew docs/install-scaling.png"
