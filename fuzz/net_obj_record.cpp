// The networked object's readers: the "NOBJ" record and the compressed form,
// without and with a string library. Input: the first byte chooses the
// reader (0 load, 1 decompress, 2 decompress through a library), the rest is
// the record. A bad record must fail and leave the object as it was.
#include <cstddef>
#include <cstdint>

#include "base/memc.h"
#include "base/str_library.h"
#include "file/file.h"
#include "net/net_obj.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static StrLibrary* library = [] {
    Memc<Str> names;
    names.New() = u"worlds/a";
    names.New() = u"worlds/b";
    return new StrLibrary(names, false);
  }();
  {
    Net::World* home = Net::Worlds.get(u"worlds/home");
    Net::Obj    obj;
    obj.setWorld(home, Vec(1, 2, 3)).enterGame();
    File f(data + 1, UInt(size - 1));
    Bool ok;
    switch (data[0] % 3) {
      case 0: ok = obj.load(f); break;
      case 1: ok = obj.decompress(f, null); break;
      default: ok = obj.decompress(f, library); break;
    }
    if (!ok && (obj.world() != home || obj.pos().x != 1 || !obj.inGame())) __builtin_trap();
    obj.leaveGame();
  }
  Net::Worlds.del(); // every key read would otherwise stay cached
  return 0;
}
