// Networked-world forms that scripts name otherwise than the engine declares
// them: operations the engine chains or whose success it reports, given to
// scripts without a result; the object's save and compression, which the
// engine keeps const; the neighbour and area-object accessors, whose index
// outside the list is the script's fault (the guarded run ends with false)
// rather than a read past the list. The lists name these with via=; a
// method's object comes first.
#pragma once
#include "net/net_obj.h"
#include "script/script_fault.h"

namespace MV::Departure {
inline Net::Neighbor& NetObjNeighborAt(const Net::Obj& o, Int i) {
  return const_cast<Net::Neighbor&>(o.neighbor(ScriptIndex(i, o.neighbors())));
}
inline Net::Obj& NetAreaObjAt(Net::Area& a, Int i) { return a.obj(ScriptIndex(i, a.objs())); }

inline void NetObjSetWorld(Net::Obj& o, Net::World* world, const Vec& pos) { o.setWorld(world, pos); }
inline void NetObjEnterGame(Net::Obj& o) { o.enterGame(); }
inline void NetObjLeaveGame(Net::Obj& o) { o.leaveGame(); }
inline void NetObjCompress(Net::Obj& o, File& f, StrLibrary* library) { o.compress(f, library); }
inline void NetObjDecompress(Net::Obj& o, File& f, StrLibrary* library) { o.decompress(f, library); }
inline void NetObjSave(Net::Obj& o, File& f) { o.save(f); }
} // namespace MV::Departure
