#!/bin/bash
# Installs missing Debian packages, builds the optimised engine and runs the
# game, vedrin. Without arguments it writes the game's data set into
# build/run/data (when it is missing or older than its generator), runs the
# default scenario (intro, main menu, a new game, a few hundred frames of
# play with scripted input, a save, a load of it, a day passed at a high
# clock speed, a door opened with a key and the safe dialled open; then new
# games: the day-0 tutorial to its hand-back, a rainy day and a snowy day
# with one chore done through the debug menu, which --debug-menu opens; the
# end) and prints the run's summary; the screenshots land in
# build/run/screenshots. The game's documents and data folders are
# build/run/home, so the user's own are left alone; its settings are written
# afresh each run (a 640 x 480 window).
# Extra arguments are passed to vedrin instead (e.g. "--scenario <file>").
source "$(dirname "$0")/common.sh"

ensure_packages
BUILD="$ROOT/build/release"
configure_and_build "$BUILD" -DCMAKE_BUILD_TYPE=Release -DMV_TESTS=OFF -DMV_BENCH=OFF >&2
RUN="$ROOT/build/run"
GENERATOR="$BUILD/tools/mvgamedata"
mkdir -p "$RUN/home"
# Start-up makes the executable's folder the current one: the game runs
# from a copy beside its data.
cp -f "$BUILD/game/vedrin" "$RUN/vedrin"
# The generator replaces the folder only once every file is written.
if [ ! -d "$RUN/data" ] || [ "$GENERATOR" -nt "$RUN/data" ]; then
  "$GENERATOR" "$RUN/data" >&2 || die "the data set could not be written"
fi
export HOME="$RUN/home" XDG_CONFIG_HOME="$RUN/home/.config" XDG_DATA_HOME="$RUN/home/.local/share" \
       XDG_DOCUMENTS_DIR="$RUN/home/Documents"
# The demo player's own settings, written before every run: a 640 x 480
# window. Without them the game takes the desktop's size (the stand-in's
# 1920 x 1080), and the reference rasteriser then spends seconds a frame on
# the full-screen effects.
SAVES="$XDG_DOCUMENTS_DIR/Vedrin/saves"
mkdir -p "$SAVES"
printf '%s\n' "detail = 2" "resolution = 640, 480" "fullscreen = 0" "sound = 1" "soundVolume = 0.500" "music = 1" \
  "musicVolume = 0.200" "invertMouse = 0" "sensetivity = 0.500" "vsync = 1" >"$SAVES/config.txt"
[ $# -gt 0 ] && exec "$RUN/vedrin" "$@"
exec "$RUN/vedrin" --debug-menu --scenario "$ROOT/game/scenarios/default.txt" --shots "$RUN/screenshots"
