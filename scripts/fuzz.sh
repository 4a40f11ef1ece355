#!/bin/bash
# Fuzzes the engine's readers with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer: installs clang, builds the fuzz targets
# (fuzz/<target>.cpp) in build/fuzz and runs one target, or every target in
# turn, for a number of seconds each (default 60). Inputs that reach new
# code are merged into the saved corpus fuzz/corpus/<target>/ (commit them);
# an input that crashes, leaks, hangs or allocates too much is kept in
# build/fuzz/artifacts/<target>/ and makes the script fail: fix the fault,
# then copy the input to fuzz/regressions/<target>/ (and into a test).
#   scripts/fuzz.sh [target[,target...]|all] [seconds]
#   scripts/fuzz.sh --list     the targets
#   scripts/fuzz.sh --seeds    writes the seeds again with the engine's writers
#   scripts/fuzz.sh --minimize [target]
#                              keeps of each saved corpus the smallest set of inputs
#                              that reaches all the code the whole set reaches
# MV_JOBS limits the build's parallel jobs; MV_FUZZ_PARALLEL runs that many
# targets at once (default 1); extra libFuzzer flags can be given in
# MV_FUZZ_FLAGS (e.g. "-jobs=4 -workers=4").
source "$(dirname "$0")/common.sh"

FUZZ="$ROOT/fuzz"
targets() { for f in "$FUZZ"/*.cpp; do basename "$f" .cpp; done; }

# configure: the libFuzzer build of the targets (and of the seed generator).
BUILD="$ROOT/build/fuzz"
configure() {
  # clang and its sanitizer and libFuzzer runtimes: only this script needs them.
  ensure_packages clang libclang-rt-14-dev
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE= -DMV_FUZZ=ON -DMV_TESTS=OFF -DMV_BENCH=OFF >/dev/null \
    || die "CMake configuration failed (run it again without >/dev/null to see why)"
}

case "${1:-}" in
  --list) targets; exit 0 ;;
  --seeds)
    configure
    cmake --build "$BUILD" -j "${MV_JOBS:-$(nproc)}" --target mv_fuzz_seeds || die "build failed (see above)"
    exec "$BUILD/fuzz/mv_fuzz_seeds" "$FUZZ" ;;
  -h|--help)
    sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
    exit 0 ;;
  --minimize)
    configure
    if [ -n "${2:-}" ]; then MIN=("$2"); else mapfile -t MIN < <(targets); fi
    cmake --build "$BUILD" -j "${MV_JOBS:-$(nproc)}" --target "${MIN[@]/#/fuzz_}" || die "build failed (see above)"
    for t in "${MIN[@]}"; do
      kept="$BUILD/minimized/$t"
      rm -rf "$kept" && mkdir -p "$kept"
      "$BUILD/fuzz/fuzz_$t" -merge=1 "$kept" "$FUZZ/corpus/$t" >"$BUILD/$t.minimize.log" 2>&1 \
        || { tail -n 20 "$BUILD/$t.minimize.log" >&2; die "$t: the merge failed"; }
      # The generated seeds stay, whatever the merge thinks of them: every
      # input not named by libFuzzer (a 40-digit hash) came from a writer.
      find "$FUZZ/corpus/$t" -maxdepth 1 -type f -regextype posix-extended ! -regex '.*/[0-9a-f]{40}' -exec cp {} "$kept"/ \;
      echo "$t: $(find "$FUZZ/corpus/$t" -type f | wc -l) -> $(find "$kept" -type f | wc -l) inputs"
      rm -rf "$FUZZ/corpus/$t" && mv "$kept" "$FUZZ/corpus/$t"
    done
    exit 0 ;;
esac

TARGET="${1:-}"
SECONDS_EACH="${2:-60}"
[[ "$SECONDS_EACH" =~ ^[0-9]+$ ]] && [ "$SECONDS_EACH" -gt 0 ] || die "seconds must be a positive whole number, not '$SECONDS_EACH'"
if [ -n "$TARGET" ] && [ "$TARGET" != all ]; then
  IFS=, read -r -a RUN <<<"$TARGET" # one target, or several joined by commas
  for t in "${RUN[@]}"; do
    [ -f "$FUZZ/$t.cpp" ] || die "no fuzz target '$t' (scripts/fuzz.sh --list names them)"
  done
else
  mapfile -t RUN < <(targets)
fi

configure
cmake --build "$BUILD" -j "${MV_JOBS:-$(nproc)}" --target "${RUN[@]/#/fuzz_}" || die "build failed (see above)"

export ASAN_OPTIONS="detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# One target: the run, then what reached new code merged into the saved
# corpus. Its report goes to build/fuzz/<target>.report; a failure also to
# build/fuzz/<target>.failed.
run_target() {
  local t="$1"
  local corpus="$FUZZ/corpus/$t" new="$BUILD/new/$t" artifacts="$BUILD/artifacts/$t"
  local report="$BUILD/$t.report"
  rm -rf "$new" "$BUILD/$t.failed"
  mkdir -p "$corpus" "$new" "$artifacts"
  local inputs=("$new" "$corpus")
  [ -d "$FUZZ/regressions/$t" ] && inputs+=("$FUZZ/regressions/$t")
  local flags=(-max_total_time="$SECONDS_EACH" -timeout=25 -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ -f "$FUZZ/$t.dict" ] && flags+=(-dict="$FUZZ/$t.dict")
  {
    echo "=== $t: ${SECONDS_EACH}s"
    # shellcheck disable=SC2086 # MV_FUZZ_FLAGS holds several flags
    if ! "$BUILD/fuzz/fuzz_$t" "${flags[@]}" ${MV_FUZZ_FLAGS:-} "${inputs[@]}" 2>"$BUILD/$t.log"; then
      tail -n 40 "$BUILD/$t.log"
      echo "$t" >>"$BUILD/$t.failed"
    else
      grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$BUILD/$t.log" | tr '\n' ' '
      echo
    fi
    # Only what reaches new code joins the saved corpus.
    local before
    before=$(find "$corpus" -type f | wc -l)
    if ! "$BUILD/fuzz/fuzz_$t" -merge=1 "$corpus" "$new" >"$BUILD/$t.merge.log" 2>&1; then
      tail -n 20 "$BUILD/$t.merge.log"
      echo "$t (merge)" >>"$BUILD/$t.failed"
    fi
    echo "$t: corpus $before -> $(find "$corpus" -type f | wc -l) inputs"
  } >"$report" 2>&1
  cat "$report"
}

# MV_FUZZ_PARALLEL targets run at once (default 1): on a shared machine keep
# it to the cores that are free.
PARALLEL="${MV_FUZZ_PARALLEL:-1}"
[[ "$PARALLEL" =~ ^[1-9][0-9]*$ ]] || die "MV_FUZZ_PARALLEL must be a positive whole number, not '$PARALLEL'"
for t in "${RUN[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$PARALLEL" ]; do wait -n || true; done
  run_target "$t" &
done
wait

failed=()
for t in "${RUN[@]}"; do
  [ -f "$BUILD/$t.failed" ] && mapfile -t -O "${#failed[@]}" failed <"$BUILD/$t.failed"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $BUILD/artifacts/)" >&2
  exit 1
fi
echo "no faults found"
