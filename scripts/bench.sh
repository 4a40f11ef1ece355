#!/bin/bash
# Installs the build's packages and those only the benchmarks use (Google
# Benchmark and the reference libraries they compare against), builds the
# optimised engine with its benchmarks and runs them. Extra arguments go to
# the benchmark program (e.g. --benchmark_filter=Crc).
source "$(dirname "$0")/common.sh"

ensure_packages libbenchmark-dev libxml2-dev clang-14
BUILD="$ROOT/build/bench"
configure_and_build "$BUILD" -DCMAKE_BUILD_TYPE=Release -DMV_TESTS=OFF -DMV_BENCH=ON
exec "$BUILD/bench/mv_bench" "$@"
