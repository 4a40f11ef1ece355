// MeshLod: the operations applied to every part of a level (the last part
// first), hiding by name, level copies, distance upkeep and part joins.
#include "base/text_compare.h"
#include "math/ball.h"
#include "math/box.h"
#include "math/matrix.h"
#include "math/matrix3.h"
#include "math/plane.h"
#include "math/tube.h"
#include "mesh/mesh.h"

namespace MV {
namespace {
// Applies one edit to a whole level by running a callback over its parts, and keeps the level's
// squared distance in step when the geometry changes size. The public operations wrap their
// arguments in a lambda and hand it to EachPartBack, or to EachBaseBack when just the editable
// base is involved; both return the level, so calls can be chained. Hiding uses the same loop
// behind a test on the part. Creating, joining and splitting work on the part array directly.
// Operations that reach only the base leave the render buffers to a later setRender.
template <typename Fn> MeshLod& EachPartBack(MeshLod& lod, Fn fn) {
  for (Int i = lod.parts.elms() - 1; i >= 0; i--) fn(lod.parts[i]);
  return lod;
}
// Narrows the part loop to the base of each part. The wrapper holds fn by reference, which is
// sound because the loop has finished before this function returns.
template <typename Fn> MeshLod& EachBaseBack(MeshLod& lod, Fn fn) {
  return EachPartBack(lod, [&fn](MeshPart& p) { fn(p.base); });
}
} // namespace

// --- part operations ------------------------------------------------------------------------------
MeshLod& MeshLod::exclude(UInt flag) { return EachPartBack(*this, [flag](MeshPart& p) { p.exclude(flag); }); }
MeshLod& MeshLod::keepOnly(UInt flag) { return EachPartBack(*this, [flag](MeshPart& p) { p.keepOnly(flag); }); }
MeshLod& MeshLod::delBase() { return EachPartBack(*this, [](MeshPart& p) { p.delBase(); }); }
MeshLod& MeshLod::delRender() { return EachPartBack(*this, [](MeshPart& p) { p.delRender(); }); }
MeshLod& MeshLod::setBase(Bool onlyIfEmpty) {
  return EachPartBack(*this, [onlyIfEmpty](MeshPart& p) { p.setBase(onlyIfEmpty); });
}
// Needed after joinAll or splitPart, whose new parts have neither render buffers nor techniques
// until this runs.
MeshLod& MeshLod::setRender(Bool optimize) {
  return EachPartBack(*this, [optimize](MeshPart& p) { p.setRender(optimize); });
}
MeshLod& MeshLod::setAutoTanBin() { return EachPartBack(*this, [](MeshPart& p) { p.setAutoTanBin(); }); }
// lodIndex goes unchanged to every part; Mesh::setShader supplies the number of the level it is
// visiting.
MeshLod& MeshLod::setShader(Int lodIndex) {
  return EachPartBack(*this, [lodIndex](MeshPart& p) { p.setShader(lodIndex); });
}
MeshLod& MeshLod::setMaterial(const MaterialPtr& material, Int lodIndex) {
  return EachPartBack(*this, [&](MeshPart& p) { p.setMaterial(material, lodIndex); });
}
MeshLod& MeshLod::boneRemap(const Memc<Byte>& remap) {
  return EachPartBack(*this, [&remap](MeshPart& p) { p.boneRemap(remap); });
}
MeshLod& MeshLod::texMove(const Vec2& move, Byte set) {
  return EachPartBack(*this, [&](MeshPart& p) { p.texMove(move, set); });
}
MeshLod& MeshLod::texScale(const Vec2& scale, Byte set) {
  return EachPartBack(*this, [&](MeshPart& p) { p.texScale(scale, set); });
}
MeshLod& MeshLod::texRotate(Flt angle, Byte set) {
  return EachPartBack(*this, [&](MeshPart& p) { p.texRotate(angle, set); });
}
MeshLod& MeshLod::move(const Vec& v) { return EachPartBack(*this, [&v](MeshPart& p) { p.move(v); }); }

namespace {
// The sign is dropped because a mirrored axis still stretches: (1, -3, 2) gives 3.
Flt LargestAbs(const Vec& s) { return Max(Abs(s.x), Max(Abs(s.y), Abs(s.z))); }
} // namespace

// The level has one distance for all axes, so an uneven scale counts by its strongest axis: with s
// = (1, -3, 2) the parts get the full vector, while scaleDist(3) multiplies dist2 by 9.
MeshLod& MeshLod::scale(const Vec& s) {
  EachPartBack(*this, [&s](MeshPart& p) { p.scale(s); });
  return scaleDist(LargestAbs(s));
}
// The offset m reaches the parts only; dist2 follows the scale alone.
MeshLod& MeshLod::scaleMove(const Vec& s, const Vec& m) {
  EachPartBack(*this, [&](MeshPart& p) { p.scaleMove(s, m); });
  return scaleDist(LargestAbs(s));
}

// --- base operations ------------------------------------------------------------------------------
MeshLod& MeshLod::setNormals(Bool area) { return EachBaseBack(*this, [area](MeshBase& b) { b.setNormals(area); }); }
// Works from the current positions, tex0 and normals, so those must be final first. A base without
// positions or tex0 is left as it is, and one without normals gets area-weighted ones; call
// setNormals(false) beforehand if angle weighting is wanted.
MeshLod& MeshLod::setTangents() { return EachBaseBack(*this, [](MeshBase& b) { b.setTangents(); }); }
MeshLod& MeshLod::setBinormals() { return EachBaseBack(*this, [](MeshBase& b) { b.setBinormals(); }); }
MeshLod& MeshLod::setVtxDup(UInt flag, Flt pos_eps) {
  return EachBaseBack(*this, [=](MeshBase& b) { b.setVtxDup(flag, pos_eps); });
}
MeshLod& MeshLod::setAdjacencies() { return EachBaseBack(*this, [](MeshBase& b) { b.setAdjacencies(); }); }
MeshLod& MeshLod::texMap(const Plane& plane, Byte set) {
  return EachBaseBack(*this, [&](MeshBase& b) { b.texMap(plane, set); });
}
MeshLod& MeshLod::texMap(const Ball& ball, Byte set) {
  return EachBaseBack(*this, [&](MeshBase& b) { b.texMap(ball, set); });
}
MeshLod& MeshLod::texMap(const Tube& tube, Byte set) {
  return EachBaseBack(*this, [&](MeshBase& b) { b.texMap(tube, set); });
}

// The render buffers keep the old geometry until the caller rebuilds them.
MeshLod& MeshLod::transform(const Matrix3& m) {
  EachBaseBack(*this, [&m](MeshBase& b) { b.transform(m); });
  // The matrix is reduced to one factor that is used twice: dist2 is a square and takes s * s,
  // while the texture scale of each part is divided by plain s. With s = 2, dist2 grows fourfold
  // and divTexScale receives 2.
  Flt s = m.maxScale();
  dist2 *= s * s;
  return EachPartBack(*this, [s](MeshPart& p) { p.divTexScale(s); });
}
// Keeps bases, dist2 and texture scale in step exactly as the Matrix3 form does, so a change to
// one overload belongs in the other too.
MeshLod& MeshLod::transform(const Matrix& m) {
  EachBaseBack(*this, [&m](MeshBase& b) { b.transform(m); });
  Flt s = m.maxScale();
  dist2 *= s * s;
  return EachPartBack(*this, [s](MeshPart& p) { p.divTexScale(s); });
}
MeshLod& MeshLod::mirrorX() { return EachBaseBack(*this, [](MeshBase& b) { b.mirrorX(); }); }
MeshLod& MeshLod::mirrorY() { return EachBaseBack(*this, [](MeshBase& b) { b.mirrorY(); }); }
MeshLod& MeshLod::mirrorZ() { return EachBaseBack(*this, [](MeshBase& b) { b.mirrorZ(); }); }
MeshLod& MeshLod::fromZUpRightHanded() { return EachBaseBack(*this, [](MeshBase& b) { b.fromZUpRightHanded(); }); }
MeshLod& MeshLod::reverse() { return EachBaseBack(*this, [](MeshBase& b) { b.reverse(); }); }
MeshLod& MeshLod::weldVtx(UInt flag, Flt pos_eps, Bool remove_degenerate_faces) {
  return EachBaseBack(*this, [=](MeshBase& b) { b.weldVtx(flag, pos_eps, remove_degenerate_faces); });
}
MeshLod& MeshLod::quadToTri(Flt cos) { return EachBaseBack(*this, [cos](MeshBase& b) { b.quadToTri(cos); }); }
MeshLod& MeshLod::removeDegenerateFaces() { return EachBaseBack(*this, [](MeshBase& b) { b.removeDegenerateFaces(); }); }
MeshLod& MeshLod::removeUnusedVtxs(Bool keepEdges) {
  return EachBaseBack(*this, [keepEdges](MeshBase& b) { b.removeUnusedVtxs(keepEdges); });
}
MeshLod& MeshLod::weldCoplanarFaces(Flt faceCos, Flt vtxNrmCos, Bool safe) {
  return EachBaseBack(*this, [=](MeshBase& b) { b.weldCoplanarFaces(faceCos, vtxNrmCos, safe); });
}
MeshLod& MeshLod::edgeToDepth(Bool tile) { return EachBaseBack(*this, [tile](MeshBase& b) { b.edgeToDepth(tile); }); }
MeshLod& MeshLod::edgeToTri(Bool ids) { return EachBaseBack(*this, [ids](MeshBase& b) { b.edgeToTri(ids); }); }
MeshLod& MeshLod::texWrapSeams(Byte set) {
  return EachPartBack(*this, [set](MeshPart& p) { p.texWrapSeams(set); });
}

// --- hiding ---------------------------------------------------------------------------------------
namespace {
// Parts that fail match keep their present state, so successive hide and show calls add up. Only
// the MSHP_HIDDEN bit changes; the other bits of part.flag survive both branches.
template <typename Pred> MeshLod& SetHidden(MeshLod& lod, Pred match, Bool hidden) {
  return EachPartBack(lod, [&](MeshPart& part) {
    if (!match(part)) return;
    if (hidden) part.flag |= MSHP_HIDDEN;
    else part.flag &= Byte(~MSHP_HIDDEN);
  });
}
// Null entries are skipped, so the list may have gaps. With num at 0 nothing matches, and hide or
// show then changes no part.
Bool NameIn(const MeshPart& part, CChar8* const* names, Int num) {
  for (Int i = 0; i < num; i++)
    if (names[i] && Equal(part.name, names[i])) return true;
  return false;
}
} // namespace

MeshLod& MeshLod::hideAll() { return SetHidden(*this, [](const MeshPart&) { return true; }, true); }
MeshLod& MeshLod::showAll() { return SetHidden(*this, [](const MeshPart&) { return true; }, false); }
// Treats the name as a list of one. The address taken is that of the parameter, which lives until
// the call returns; a null name matches no part.
MeshLod& MeshLod::hide(CChar8* name) { return hide(&name, 1); }
MeshLod& MeshLod::show(CChar8* name) { return show(&name, 1); }
MeshLod& MeshLod::hide(CChar8* const* names, Int num) {
  return SetHidden(*this, [=](const MeshPart& p) { return NameIn(p, names, num); }, true);
}
MeshLod& MeshLod::show(CChar8* const* names, Int num) {
  return SetHidden(*this, [=](const MeshPart& p) { return NameIn(p, names, num); }, false);
}

// --- distance, copies and joins -------------------------------------------------------------------
MeshLod& MeshLod::copyDist(MeshLod& dest) const {
  if (&dest != this) dest.dist2 = dist2;
  return dest;
}
// s is a factor for the plain distance, hence s * s on its square: s = 0.5 turns a dist2 of 100
// into 25.
MeshLod& MeshLod::scaleDist(Flt s) {
  dist2 *= s * s;
  return *this;
}

// del also zeroes dist2, so the distance has to be set after this call, not before it.
MeshLod& MeshLod::create(Int n) {
  del();
  parts.setNum(n);
  return *this;
}

MeshLod& MeshLod::create(MeshLod& src, UInt flag) {
  // A level copied onto itself must be caught before del, which would empty the source; it is
  // filtered in place instead.
  if (&src == this) return keepOnly(flag);
  del();
  parts.setNum(src.parts.elms());
  // Has to come after del, which resets dist2 to 0.
  dist2 = src.dist2;
  for (Int i = 0; i < parts.elms(); i++) parts[i].create(src.parts[i], flag);
  return *this;
}

// The lower-numbered part survives whatever the argument order: join(3, 1) adds the base of part 3
// to part 1, then removes part 3. The survivor keeps its own name and materials, and the other
// part's are lost.
MeshLod& MeshLod::join(Int a, Int b) {
  // The cast to UInt turns a negative index into a huge one, so a single comparison rejects both
  // ends of the range.
  if (a == b || UInt(a) >= UInt(parts.elms()) || UInt(b) >= UInt(parts.elms())) return *this;
  Int lo = Min(a, b), hi = Max(a, b);
  parts[lo].base.add(parts[hi].base, ~0u);
  parts.remove(hi);
  return *this;
}

// The new part has no render buffers yet, so it takes no techniques: the
// caller's setRender chooses them.
MeshLod& MeshLod::splitPart(Int part, const Bool* edges, const Bool* tris, const Bool* quads) {
  // Tested before the array grows, so a bad index leaves no empty part behind.
  if (UInt(part) >= UInt(parts.elms())) return *this;
  parts.setNum(parts.elms() + 1); // may move the parts: references only after it
  MeshPart &src = parts[part], &dest = parts[parts.elms() - 1];
  src.base.split(dest.base, edges, tris, quads, ~0u);
  src.copyParams(dest, false);
  return *this;
}
} // namespace MV
