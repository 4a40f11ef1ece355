#!/bin/bash
# Installs missing Debian packages, builds the optimised engine and runs the
# main program. Extra arguments are passed to it.
source "$(dirname "$0")/common.sh"

ensure_packages
BUILD="$ROOT/build/release"
configure_and_build "$BUILD" -DCMAKE_BUILD_TYPE=Release -DMV_TESTS=OFF >&2
exec "$BUILD/tools/mvsys" "$@"
