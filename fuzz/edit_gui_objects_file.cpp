// The GUI editor's objects file: any bytes load or fail without a crash, a
// leak or a loop of parents; whatever the store holds afterwards (all of a
// good file, or what a damaged one gave before the damage) saves as a file
// that loads again whole, with as many objects.
#include "edit/gui/gui_objs2.h"
#include "file/file.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  File           f(data, UInt(size));
  Edit::GuiObjs2 objs;
  objs.load(f);
  const Int n = objs.elms();
  for (Int t = GO_BUTTON; t <= GO_WINDOW; t++)
    for (Int i = 0; objs.obj(t, i); i++) {
      Int steps = 0;
      for (GuiObj* p = objs.obj(t, i); p; p = p->parent()) FUZZ_CHECK(++steps < 1 << 20);
    }
  File out;
  out.writeMem();
  objs.save(out);
  out.pos(0);
  FUZZ_CHECK(objs.load(out));
  FUZZ_CHECK(objs.elms() == n);
  return 0;
}
