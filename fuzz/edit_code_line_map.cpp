// Line maps beside generated files. Input: the file's bytes. A map loads
// only with the "LINE" tag and version 0 (in any form of the number), and
// then holds no more lines than its bytes; a failed load leaves it empty.
#include <cstdint>

#include "edit/code/line_map.h"
#include "file/file.h"
#include "fuzz_util.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  File f(data, UInt(size));
  LineMap map;
  Bool    ok = map.load(f);
  FUZZ_CHECK(ok || (map.lines.elms() == 0 && map.source.length() == 0));
  FUZZ_CHECK(I64(map.lines.elms()) * 4 <= I64(size));
  if (ok) {
    // The version is a variable-length number: 0 may come in a longer form
    // (0x80 0x00), which every reader of such numbers takes as 0.
    File  g(data, UInt(size));
    UInt  version = 1;
    FUZZ_CHECK(size >= 9 && data[0] == 'L' && data[1] == 'I' && data[2] == 'N' && data[3] == 'E');
    g.skip(4);
    g.decUIntV(version);
    FUZZ_CHECK(version == 0);
  }
  return 0;
}
