// The player's saved games: any bytes are refused or read whole. A file
// that is read holds no more stored world bytes than it has, and every
// shorter part of it is refused (each field's size follows from the ones
// before it, so a cut file can never pass as a whole one).
#include "file/file.h"
#include "fuzz_util.h"
#include "objects/game_saves.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File      f;
  SavedGame g;
  if (!g.read(f.readMem(data, UInt(size)))) return 0;
  size_t stored = 0;
  for (const auto& s : g.states) stored += s.second.size() + 8;
  FUZZ_CHECK(stored <= size);
  FUZZ_CHECK(g.journal.history.size() * 8 <= size);
  FUZZ_CHECK(size > 0);
  File      cut;
  SavedGame shorter;
  FUZZ_CHECK(!shorter.read(cut.readMem(data, UInt(size - 1))));
  return 0;
}
