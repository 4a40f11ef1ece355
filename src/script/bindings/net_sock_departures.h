// Socket-address and mesh forms that the engine declares otherwise than
// scripts name them: the address's save and load report their success,
// which the script forms do not take (load chains instead); the vertex
// component getter the engine keeps const. The lists name these with via=;
// a method's object comes first.
#pragma once
#include "mesh/mesh_base.h"
#include "mesh/mesh_group.h"
#include "net/sock_addr.h"

namespace MV::Departure {
inline void      SockAddrSave(const SockAddr& a, File& f) { a.save(f); }
inline SockAddr& SockAddrLoad(SockAddr& a, File& f) { return a.load(f), a; }
inline Vec2*     MeshVtxsTex1(MeshVtxs& v) { return v.tex1(); }
// One of many overloads of the name, some of them templates: named apart.
inline Int MeshGroupElms(const MeshGroup& g) { return Elms(g); }
} // namespace MV::Departure
