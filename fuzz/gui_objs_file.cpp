// GUI object files: any bytes load or fail without a crash, a leak or a
// loop of parents; a loaded file's every record that names an object is
// found by its name, and every object's parent chain ends.
#include "file/file.h"
#include "fuzz_util.h"
#include "gui/gui_objs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  File    f(data, UInt(size));
  GuiObjs objs;
  const Bool ok = objs.load(f);
  for (Int i = 0; i < objs.objs.elms(); i++) {
    const GuiObjs::Obj& r = objs.objs[i];
    GuiObj*             o = objs.objectAt(r.type, r.index, -1);
    if (!o) continue;
    // The chain of parents is finite (at most every object once, plus the tabs).
    Int steps = 0;
    for (GuiObj* p = o; p; p = p->parent()) FUZZ_CHECK(++steps < 1 << 20);
    if (ok) FUZZ_CHECK(objs.find(Str(r.name), GUI_OBJ_TYPE(r.type)) != nullptr);
  }
  return 0;
}
