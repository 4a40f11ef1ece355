// World editor object forms whose results or operands differ from the
// engine operation's: getters the engine declares const that the texts do
// not, saves whose result scripts do not take, global objects' loads that
// take the id without const, assignments that return nothing, member reads
// (an object's id, a river vertex's set, a neighbour link's object, the
// mesh element arrays, the record counts) and the save-changes dialog's
// static Cancel; also the editor area's reads that the game, networking and
// input lists bind. The lists name these with via=; a method's object comes
// first. The virtual ones call through the object, so the dynamic class's
// override runs.
#pragma once
#include "base/cache.h"
#include "base/meml.h"
#include "base/str.h"
#include "edit/shell/save_changes.h"
#include "edit/world/area.h"
#include "edit/world/obj.h"
#include "edit/world/obj_global.h"
#include "edit/world/water_areas.h"
#include "edit/world/waypoint.h"
#include "game/waypoint.h"
#include "gui/gui_obj.h"
#include "mesh/mesh.h"
#include "mesh/mesh_base.h"
#include "net/net_obj.h"
#include "physics/phys_body.h"

namespace MV::Departure {
inline Vec         EditObjPos(Edit::Obj& o) { return o.pos(); }
inline Vec         EditObjCenterFinal(Edit::Obj& o) { return o.centerFinal(); }
inline Matrix      EditObjMatrixFinal(Edit::Obj& o) { return o.matrixFinal(); }
inline const UID&  EditObjId(const Edit::Obj& o) { return o.id; }

#define MV_EDIT_GLOBAL(C)                                                                                      \
  inline Bool EditIs##C(Edit::C& o) { return o.is(); }                                                        \
  inline void EditSave##C(Edit::C& o, File& f) { o.save(f); }                                                 \
  inline Bool EditLoad##C(Edit::C& o, File& f, UID& id, const DateTime& time) { return o.load(f, id, time); }
MV_EDIT_GLOBAL(ObjGlobal)
MV_EDIT_GLOBAL(Lake)
MV_EDIT_GLOBAL(River)
MV_EDIT_GLOBAL(Waypoint)
#undef MV_EDIT_GLOBAL
inline void EditLakeAssign(Edit::Lake& o, const Edit::Lake& src) { o = src; }
inline void EditRiverAssign(Edit::River& o, const Edit::River& src) { o = src; }
inline void EditRiverVtxSet(Edit::River::Vtx& v, Flt radius, const Vec& pos) {
  v.radius = radius;
  v.pos = pos;
}

// Hidden through the dialog's virtual hide.
inline void EditSaveChangesCancel(Edit::SaveChanges& dialog) { static_cast<GuiObj&>(dialog).hide(); }

// The area's grid coordinates, its data and its right-back neighbour.
inline VecI2             EditAreaXz(Edit::Area& a) { return a.xz(); }
inline Edit::Area::Data* EditAreaData(Edit::Area& a) { return a.data(); }
inline Edit::Area*       EditAreaRb(Edit::Area& a) { return a.rb(); }

inline Edit::Area&     EditAreaDataArea(Edit::Area::Data& d) { return d.area(); }
inline Game::AreaPath* EditAreaDataPath(Edit::Area::Data& d) { return d.path(); }

inline Net::Obj& NetNeighborObj(Net::Neighbor& n) { return n.obj(); }

inline Vec*   MeshVtxsNrm(MeshVtxs& v) { return v.nrm(); }
inline VecB4* MeshVtxsMatrix(MeshVtxs& v) { return v.matrix(); }
inline Flt*   MeshVtxsSize(MeshVtxs& v) { return v.size(); }
inline Byte*  MeshVtxsFlag(MeshVtxs& v) { return v.flag(); }
inline VecI*  MeshTrisAdjFace(MeshTris& t) { return t.adjFace(); }
inline VecI2* MeshEdgesAdjFace(MeshEdges& e) { return e.adjFace(); }
inline VecI4* MeshQuadsAdjFace(MeshQuads& q) { return q.adjFace(); }

// The counts; the engine's overloads of Elms are one name for many records.
inline Int GuiObjChildrenElms(const GuiObjChildren& c) { return c.children.elms(); }
inline Int MeshElms(const Mesh& m) { return m.parts.elms(); } // the parts of its level 0
inline Int MeshLodElms(const MeshLod& l) { return Elms(l); }
inline Int PhysBodyElms(const PhysBody& b) { return Elms(b); }
inline Int StrElms(const Str& s) { return Elms(s); }
inline Int Str8Elms(const Str8& s) { return Elms(s); }
inline Int CacheElms(const _Cache& c) { return c.elms(); }
inline Int MemlElms(const _Meml& l) { return Elms(l); }
inline Int WaypointElms(const Game::Waypoint& w) { return Game::Elms(w); }
} // namespace MV::Departure
