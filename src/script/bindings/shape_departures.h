// Texts whose C++ differs in form only, served by the engine function of
// the same effect:
//   ShapeBone       of a bone the text takes by plain reference (the engine
//                   reads it through a const one)
//   Camera          the velocities, which the engine keeps as public members
//                   the texts read as getters; set() and save() through
//                   non-const forms
//   polygons        the texts take the polygons by plain reference, the
//                   engine through const ones
//   Randomizer      the mesh forms take the skeleton by plain pointer, the
//                   engine through a const one
//   Torus::draw     the resolution by value, the engine by const reference
//   Pyramid::draw   the colour by value, the engine by const reference
//   Ball            setAnimated takes the skeleton by plain reference, the
//                   engine through a const one
// The lists name these with via=; a method's object comes first.
#pragma once
#include "animation/cskeleton.h"
#include "animation/skeleton.h"
#include "file/file.h"
#include "graphics/camera.h"
#include "math/polygon.h"
#include "math/random.h"
#include "math/shape.h"
#include "mesh/mesh.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"
#include "mesh/vtx_full.h"

namespace MV::Departure {
// From the bone's start to pos + dir * length, with its width; the bone is
// only read.
inline Shape ShapeOfBone(SkelBone& bone) { return ShapeBone(static_cast<const SkelBone&>(bone)); }

inline Vec CameraVel(const Camera& c) { return c.vel; }
inline Vec CameraAngVel(const Camera& c) { return c.angVel; }
// Activation and saving through the texts' non-const forms (the engine's
// are const; the text of save gives no result).
inline Camera& CameraSet(Camera& c) {
  c.set();
  return c;
}
inline void CameraSave(Camera& c, File& f) { c.save(f); }

inline Ball& BallSetAnimated(Ball& b, const Box& box, CSkeleton& skel) { return b.setAnimated(box, skel); }
inline void  PyramidDraw(const Pyramid& p, Color color, Bool fill) { p.draw(color, fill); }

// --- polygons ---------------------------------------------------------------------------------------------
inline void PolyTriangulateSimple(Memc<Vec>& p, MeshBase& m, Bool convex) { TriangulateSimple(p, m, convex); }
inline void PolysTriangulateSimple(Memb<Memc<Vec>>& p, MeshBase& m, Flt weld, Bool convex) {
  TriangulateSimple(p, m, weld, convex);
}
inline void PolyTriangulate(Memc<VtxFull>& p, MeshBase& m, UInt flags, Bool convex) { Triangulate(p, m, flags, convex); }
inline void PolysTriangulate(Memb<Memc<VtxFull>>& p, MeshBase& m, UInt flags, Flt weld, Bool convex) {
  Triangulate(p, m, flags, weld, convex);
}
inline void PolyClip(Memc<Vec>& p, const Plane& plane, Memc<Vec>& out) { ClipPoly(p, plane, out); }
inline void PolyClipFull(Memc<VtxFull>& p, const Plane& plane, Memc<VtxFull>& out) { ClipPoly(p, plane, out); }
inline void PolySplit(Memc<Vec>& p, const Plane& plane, Memc<Vec>& front, Memc<Vec>& back) {
  SplitPoly(p, plane, front, back);
}
inline void PolySplitFull(Memc<VtxFull>& p, const Plane& plane, Memc<VtxFull>& front, Memc<VtxFull>& back) {
  SplitPoly(p, plane, front, back);
}
inline void PolyDraw2D(Memc<Vec>& p, const Color& edge, const Color& vtx) { DrawPoly2D(p, edge, vtx); }
inline void PolyDraw(Memc<Vec>& p, const Color& edge, const Color& vtx) { DrawPoly(p, edge, vtx); }

// --- random points on meshes ----------------------------------------------------------------------------------
inline Vec RandomOnMeshBase(Randomizer& r, MeshBase& m, CSkeleton* s) { return r(static_cast<const MeshBase&>(m), s); }
inline Vec RandomOnMeshRender(Randomizer& r, MeshRender& m, CSkeleton* s) { return r(m, s); }
inline Vec RandomOnMeshPart(Randomizer& r, MeshPart& m, CSkeleton* s) { return r(m, s); }
inline Vec RandomOnMesh(Randomizer& r, Mesh& m, CSkeleton* s) { return r(m, s); }

inline void TorusDraw(const Torus& t, const Color& color, Bool fill, VecI2 res) { t.draw(color, fill, res); }
} // namespace MV::Departure
