#!/bin/bash
# Installs the build's packages and those only the benchmarks use (Google
# Benchmark, the reference libraries and the programs they compare against),
# builds the optimised engine with its benchmarks and runs them. Extra
# arguments go to the benchmark program (e.g. --benchmark_filter=Crc).
#   scripts/bench.sh all <out folder> [processes]
# instead runs every benchmark, eight names to a process (two processes side
# by side by default), each writing <out folder>/chunk.NNN.json, so that a
# benchmark that ends its process loses only its own chunk; the chunks that
# did not finish are named at the end. The table: scripts/bench_table.py
# <out folder>/chunk.*.json.
#   scripts/bench.sh mvpak [folder]
# instead times mvpak against zip and unzip on a copy of a real folder
# (default /usr/share/doc), side by side, and prints the ratios.
source "$(dirname "$0")/common.sh"

# One package per line.
BENCH_PACKAGES=(
  libbenchmark-dev
  libxml2-dev
  libmeshoptimizer-dev
  libopenmesh-dev
  libglu1-mesa-dev
  libqhull-dev
  android-libetc1-dev
  libpugixml-dev
  libglm-dev
  libzip-dev
  liblzma-dev
  libabsl-dev
  libstb-dev
  libpixman-1-dev
  libimgui-dev
  libcgal-dev
  libembree-dev
  libtinyobjloader-dev
  libboost-graph-dev
  lua5.4
  luajit
  clang-14
  zip
  unzip
)
ensure_packages "${BENCH_PACKAGES[@]}"
BUILD="$ROOT/build/bench"
configure_and_build "$BUILD" -DCMAKE_BUILD_TYPE=Release -DMV_TESTS=OFF -DMV_BENCH=ON
if [ "${1:-}" = all ]; then
  OUT="${2:?usage: scripts/bench.sh all <out folder> [processes]}" STREAMS="${3:-2}"
  mkdir -p "$OUT"
  # A copy of the program: a rebuild during the run does not change what runs.
  cp "$BUILD/bench/mv_bench" "$BUILD/bench/mv_bench_all"
  BIN="$BUILD/bench/mv_bench_all"
  "$BIN" --benchmark_list_tests | sed 's#/.*##' | awk '!seen[$0]++' > "$OUT/names.txt"
  rm -f "$OUT"/chunk.*
  split -l 8 -d -a 3 "$OUT/names.txt" "$OUT/chunk."
  run_share() { # run_share <share>: every STREAMS-th chunk from the share-th
    local i=0 c
    for c in "$OUT"/chunk.[0-9][0-9][0-9]; do
      i=$((i + 1))
      [ $((i % STREAMS)) -eq "$1" ] || continue
      "$BIN" --benchmark_filter="^($(paste -sd'|' "$c"))(/|\$)" --benchmark_out="$c.json" \
        --benchmark_out_format=json > "$c.out" 2>&1 || echo "chunk $c ended with $?: $(paste -sd' ' "$c")"
    done
  }
  for ((s = 0; s < STREAMS; s++)); do run_share "$s" & done
  wait
  exit 0
fi
[ "${1:-}" = mvpak ] || exec "$BUILD/bench/mv_bench" "$@"

SOURCE="${2:-/usr/share/doc}"
[ -d "$SOURCE" ] || die "'$SOURCE' is not a folder"
MVPAK="$BUILD/tools/mvpak"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# The folder copied, and each name that differs from another of its folder
# only in case renamed: a pak keeps one entry per name ignoring case.
# Links are copied as what they point to (dangling ones are left out), so
# that both programs see the same plain tree.
cp -rL "$SOURCE" tree 2>/dev/null || true
find tree -depth | awk '{ lower = tolower($0); if (lower in seen) print; else seen[lower] = 1 }' |
  while IFS= read -r p; do mv "$p" "$p.case-$RANDOM"; done
echo "folder: $SOURCE, $(find -L tree -type f 2>/dev/null | wc -l) files, $(du -sLh tree 2>/dev/null | cut -f1)"

# best <runs> <command...>: the shortest wall time of the runs, in seconds.
best() {
  local runs=$1 b="" t0 t1 t; shift
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || die "failed: $*"
    t1=$(date +%s%N)
    t=$(( (t1 - t0) / 1000000 ))
    [ -z "$b" ] || [ "$t" -lt "$b" ] && b=$t
  done
  awk -v ms="$b" 'BEGIN { printf "%.3f", ms / 1000 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# zip stores deflate at level 6 and a CRC-32 per file: mvpak the same.
create_pak() { rm -f t.pak; "$MVPAK" create tree t.pak -c zlib -l 6 --crc; }
create_zip() { rm -f t.zip; zip -r -q -6 t.zip tree; }
extract_pak() { rm -rf out.pak; "$MVPAK" extract t.pak out.pak; }
extract_zip() { rm -rf out.zip; unzip -q t.zip -d out.zip; }
list_pak() { "$MVPAK" list t.pak; }
list_zip() { unzip -l t.zip; }

RUNS=3
c_pak=$(best $RUNS create_pak); c_zip=$(best $RUNS create_zip)
e_pak=$(best $RUNS extract_pak); e_zip=$(best $RUNS extract_zip)
l_pak=$(best 5 list_pak); l_zip=$(best 5 list_zip)
diff -r out.pak out.zip/tree >/dev/null || echo "warning: the two extractions differ"
printf "%-8s %10s %10s %8s\n" "" "mvpak s" "zip s" "ratio"
printf "%-8s %10s %10s %8s   (sizes: pak %s, zip %s bytes)\n" create "$c_pak" "$c_zip" "$(ratio "$c_pak" "$c_zip")" \
  "$(stat -c %s t.pak)" "$(stat -c %s t.zip)"
printf "%-8s %10s %10s %8s\n" extract "$e_pak" "$e_zip" "$(ratio "$e_pak" "$e_zip")"
printf "%-8s %10s %10s %8s\n" list "$l_pak" "$l_zip" "$(ratio "$l_pak" "$l_zip")"

# Listing is linear in the entries: 100,000 empty files.
mkdir -p many
for d in $(seq 0 99); do
  mkdir -p "many/$d"
  (cd "many/$d" && seq -f "%05g.txt" 0 999 | xargs touch)
done
"$MVPAK" create many many.pak >/dev/null
echo "list of $("$MVPAK" list many.pak | tail -n 1 | cut -d' ' -f1) entries: $(best 3 "$MVPAK" list many.pak) s"
