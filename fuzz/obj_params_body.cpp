// Object template bodies as saved games embed them: user data, whose names
// that cannot be loaded fail the load. A body that loads saves, loads and
// saves again the same; one that fails leaves the fresh template.
#include "obj_params_check.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::ObjSetup();
  File f(data, UInt(size));
  Game::ObjParams o;
  if (o.loadData(f, null, Game::OBJ_NAMES_FAIL)) MVFuzz::ObjCheck(o);
  else MVFuzz::ObjCheckFresh(o);
  MVFuzz::ObjDone();
  return 0;
}
