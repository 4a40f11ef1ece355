// Objects' saved states (user data): the first byte chooses the class - 0
// the base (a plain object), 1 Game::Static, 2 Game::Kinematic. Another base
// version fails; names that do not load fail the load; a state that loads
// saves, loads and saves again the same.
#include "world_fuzz.h"

using namespace MV;

namespace {
template <typename T> void ObjStateCheck(Game::ObjMemx<T>& objs, File& f) {
  T& o = objs.New();
  if (o.load(f)) {
    File a, b;
    T&   back = MVFuzz::SavedCopy(objs, o, a);
    b.writeMem();
    FUZZ_CHECK(back.save(b));
    FUZZ_CHECK(a.equal(b));
  }
  objs.clear();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::WorldSetup();
  if (!size) return 0;
  File f(data + 1, UInt(size - 1));
  switch (data[0] % 3) {
    case 0: ObjStateCheck(MVFuzz::Things(), f); break;
    case 1: ObjStateCheck(MVFuzz::Statics(), f); break;
    default: ObjStateCheck(MVFuzz::Kinematics(), f); break;
  }
  MVFuzz::ObjDone();
  return 0;
}
