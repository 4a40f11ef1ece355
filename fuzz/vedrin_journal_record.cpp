// The journal's record inside a saved game: any bytes are refused or read
// whole; a refused record changes nothing, a history never holds more pairs
// than the bytes had, and a record read saves and reads back the same.
#include <cstring>

#include "file/file.h"
#include "fuzz_util.h"
#include "ui/journal.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File          f;
  JournalRecord r;
  r.choreState[0] = 7;
  if (!r.load(f.readMem(data, UInt(size)))) {
    FUZZ_CHECK(r.choreState[0] == 7 && r.history.empty());
    return 0;
  }
  FUZZ_CHECK(size >= 21 * 4 + 21 * 4 + 10 * 4 + 4);
  FUZZ_CHECK(r.history.size() * 8 <= size);
  File out;
  out.writeMem();
  r.save(out);
  JournalRecord back;
  out.pos(0);
  FUZZ_CHECK(back.load(out) && out.left() == 0);
  FUZZ_CHECK(!std::memcmp(back.profileProgress, r.profileProgress, sizeof(r.profileProgress)));
  FUZZ_CHECK(!std::memcmp(back.profileLevel, r.profileLevel, sizeof(r.profileLevel)));
  FUZZ_CHECK(!std::memcmp(back.choreState, r.choreState, sizeof(r.choreState)));
  FUZZ_CHECK(back.history == r.history && back.tipText == r.tipText);
  return 0;
}
