#!/usr/bin/env bash
# Download benchmarks, run by hand: bench/fetch/run.sh [BUILD_DIR] [RUNS]
#   throughput  a 1 GiB file from nginx on 127.0.0.1, fetched alternately with qel-fetch and
#               with curl -s -o FILE, RUNS times each (default 5): median wall and CPU time
#               and their ratio to curl's, with the range over the runs (the machine may be shared);
#               beside them qel-fetch-bound, the worker's 4096-byte writes on one thread with no
#               hand-off (bound/curl is the price of the small writes, qel-fetch/bound that of
#               the receiving thread)
#   memory      peak RSS of qel-fetch for a 64 MiB and a 1 GiB transfer
#   cancel      TerminateThread on a transfer stalled mid-body, 100 times: median and maximum
# Needs nginx (nginx-light), curl and GNU time; build BUILD_DIR (default: build/ of the source
# tree) in Release.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../nginx.sh"
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${2:-5}
fetch=$build/bin/qel-fetch
bound=$build/bin/qel-fetch-bound
cancel=$build/bin/qel-bench-cancel
nginx=$(command -v nginx || echo /usr/sbin/nginx)
for tool in "$fetch" "$bound" "$cancel" "$nginx" /usr/bin/time curl; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qel-bench-fetch.XXXXXX")
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/www" "$work/out" "$work/nginx"
head -c $((1024 * 1024 * 1024)) /dev/urandom > "$work/www/1g.bin"
head -c $((64 * 1024 * 1024)) "$work/www/1g.bin" > "$work/www/64m.bin"
# nginx's worker runs as another user when started by root.
chmod a+rx "$work" "$work/www"
chmod a+r "$work/www"/*

start_nginx "$work" "$work/www" 64m.bin || exit 1

# One timed run: prints "wall cpu maxrss_kib".
timed() {
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >"$work/run.log" 2>&1 || { echo "failed: $*" >&2; cat "$work/run.log" "$work/time" >&2; exit 1; }
  awk '{ printf "%.3f %.3f %d\n", $1, $2 + $3, $4 }' "$work/time"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "throughput: 1 GiB from nginx on 127.0.0.1, $runs runs each, alternating"
: > "$work/qel.txt"
: > "$work/curl.txt"
: > "$work/bound.txt"
for i in $(seq "$runs"); do
  timed "$fetch" "$url/1g.bin" "$work/out" 1g.bin >> "$work/qel.txt"
  cmp -s "$work/out/1g.bin" "$work/www/1g.bin" || { echo "qel-fetch stored a different file" >&2; exit 1; }
  rm -f "$work/out/1g.bin"
  timed "$bound" "$url/1g.bin" "$work/out/1g.bound" >> "$work/bound.txt"
  cmp -s "$work/out/1g.bound" "$work/www/1g.bin" || { echo "qel-fetch-bound stored a different file" >&2; exit 1; }
  rm -f "$work/out/1g.bound"
  timed curl -s -o "$work/out/1g.curl" "$url/1g.bin" >> "$work/curl.txt"
  rm -f "$work/out/1g.curl"
done
qel_wall=$(cut -d' ' -f1 "$work/qel.txt" | median)
qel_cpu=$(cut -d' ' -f2 "$work/qel.txt" | median)
curl_wall=$(cut -d' ' -f1 "$work/curl.txt" | median)
curl_cpu=$(cut -d' ' -f2 "$work/curl.txt" | median)
bound_wall=$(cut -d' ' -f1 "$work/bound.txt" | median)
bound_cpu=$(cut -d' ' -f2 "$work/bound.txt" | median)
spread() { cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { printf "%.2f-%.2f", v[1], v[NR] }'; }
printf '  qel-fetch  wall %.3f s  cpu %.3f s  (runs: wall %s, cpu %s)\n' "$qel_wall" "$qel_cpu" \
  "$(spread "$work/qel.txt" 1)" "$(spread "$work/qel.txt" 2)"
printf '  curl       wall %.3f s  cpu %.3f s  (runs: wall %s, cpu %s)\n' "$curl_wall" "$curl_cpu" \
  "$(spread "$work/curl.txt" 1)" "$(spread "$work/curl.txt" 2)"
printf '  bound      wall %.3f s  cpu %.3f s  (runs: wall %s, cpu %s)\n' "$bound_wall" "$bound_cpu" \
  "$(spread "$work/bound.txt" 1)" "$(spread "$work/bound.txt" 2)"
awk -v qw="$qel_wall" -v cw="$curl_wall" -v qc="$qel_cpu" -v cc="$curl_cpu" \
  'BEGIN { printf "  ratio      wall %.2f (target <= 1.00)  cpu %.2f (target <= 1.15)\n", qw / cw, qc / cc }'
awk -v bw="$bound_wall" -v cw="$curl_wall" -v bc="$bound_cpu" -v cc="$curl_cpu" -v qc="$qel_cpu" \
  'BEGIN { printf "  bound      wall %.2f  cpu %.2f of curl; qel-fetch cpu %.2f of the bound\n", bw / cw, bc / cc, qc / bc }'

echo "memory: peak RSS of qel-fetch"
small=$(timed "$fetch" "$url/64m.bin" "$work/out" 64m.bin | cut -d' ' -f3)
rm -f "$work/out/64m.bin"
large=$(timed "$fetch" "$url/1g.bin" "$work/out" 1g.bin | cut -d' ' -f3)
rm -f "$work/out/1g.bin"
printf '  64 MiB %d KiB, 1 GiB %d KiB, difference %d KiB (target < 2048)\n' "$small" "$large" $((large - small))

echo "cancel: TerminateThread on a stalled transfer"
printf '  %s\n' "$("$cancel" 100)"
