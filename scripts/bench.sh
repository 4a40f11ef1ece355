#!/bin/bash
# Installs the build's packages and those only the benchmarks use (Google
# Benchmark, the reference libraries and the programs they compare against),
# builds the optimised engine with its benchmarks and runs them. Extra
# arguments go to the benchmark program (e.g. --benchmark_filter=Crc).
source "$(dirname "$0")/common.sh"

# One package per line.
BENCH_PACKAGES=(
  libbenchmark-dev
  libxml2-dev
  libmeshoptimizer-dev
  libopenmesh-dev
  lua5.4
  luajit
  clang-14
)
ensure_packages "${BENCH_PACKAGES[@]}"
BUILD="$ROOT/build/bench"
configure_and_build "$BUILD" -DCMAKE_BUILD_TYPE=Release -DMV_TESTS=OFF -DMV_BENCH=ON
exec "$BUILD/bench/mv_bench" "$@"
