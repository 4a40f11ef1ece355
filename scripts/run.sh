#!/bin/bash
# Installs missing Debian packages, builds the optimised engine and runs the
# main program, mvpak. Without arguments it packs a few generated files into
# a pak in a temporary folder, lists the pak and extracts it again; extra
# arguments are passed to mvpak instead.
source "$(dirname "$0")/common.sh"

ensure_packages
BUILD="$ROOT/build/release"
configure_and_build "$BUILD" -DCMAKE_BUILD_TYPE=Release -DMV_TESTS=OFF -DMV_BENCH=OFF >&2
MVPAK="$BUILD/tools/mvpak"
[ $# -gt 0 ] && exec "$MVPAK" "$@"

DEMO="$(mktemp -d)"
trap 'rm -rf "$DEMO"' EXIT
mkdir -p "$DEMO/in/docs/deep"
printf 'Hello from a pak.\n' > "$DEMO/in/hello.txt"
seq 1 2000 > "$DEMO/in/docs/numbers.txt"
printf '\000\001\002\003' > "$DEMO/in/docs/deep/bytes.bin"
"$MVPAK" create "$DEMO/in" "$DEMO/demo.pak" -c zlib --crc
echo "demo.pak: $(stat -c %s "$DEMO/demo.pak") bytes"
"$MVPAK" list "$DEMO/demo.pak"
"$MVPAK" extract "$DEMO/demo.pak" "$DEMO/out"
diff -r "$DEMO/in" "$DEMO/out" >/dev/null && echo "extracted: every file matches its original"
