// Object template files ("OBJ\0" and a body of versions 0 to 5), read as
// engine data: names resolve through the caches' require (which give null
// here instead of ending the program). A file that loads saves, loads and
// saves again the same; one that fails leaves the fresh template.
#include "obj_params_check.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::ObjSetup();
  File f(data, UInt(size));
  Game::ObjParams o;
  if (o.load(f, u"Obj")) MVFuzz::ObjCheck(o);
  else MVFuzz::ObjCheckFresh(o);
  MVFuzz::ObjDone();
  return 0;
}
