// Waypoint files ("WPNT"): a waypoint that loads has no more points than the
// data holds, answers every position, and saves and loads again the same;
// one that fails is empty.
#include <cstring>
#include <string>

#include "file/file.h"
#include "fuzz_util.h"
#include "written_bytes.h"
#include "game/waypoint.h"

using namespace MV;

static std::string WaypointBytes(const Game::Waypoint& w) {
  return MVFuzz::WrittenBytes([&](File& f) { return w.save(f); });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File f(data, UInt(size));
  Game::Waypoint w;
  if (!w.load(f)) {
    FUZZ_CHECK(!Game::Elms(w) && !w.loopMode);
    return 0;
  }
  FUZZ_CHECK(size_t(Game::Elms(w)) * 16 <= size);
  Flt length = w.length();
  for (Flt d : {-1.0f, 0.0f, 0.5f, length / 3, length, length * 7 + 1})
    for (Bool smooth : {false, true}) w.pos(d, smooth);
  std::string first = WaypointBytes(w);
  File again(first.data(), UInt(first.size()));
  Game::Waypoint back;
  FUZZ_CHECK(back.load(again));
  FUZZ_CHECK(WaypointBytes(back) == first);
  back.reverse().rol().ror();
  return 0;
}
