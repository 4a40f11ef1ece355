// Shader parameters set by name, the vertex's normal and tangent, the
// screen effects' draws named without const, and the immediate batcher's
// operations, which scripts call as static ones: each acts on the engine's
// one batcher, VI. The lists name these with via=; a method's object comes
// first.
#pragma once
#include "graphics/color_matrix.h"
#include "graphics/screen_effects.h"
#include "graphics/shader_param.h"
#include "graphics/vtx_ind_buf.h"
#include "math/matrix.h"
#include "math/matrix4.h"
#include "math/quad.h"
#include "math/tri.h"
#include "physics/joint.h"
#include "script/bindings/bind_frame.h"

namespace MV::Departure {
// --- shader parameters by name ----------------------------------------------------------------
// A name that no parameter bears changes nothing and reports nothing.
template <typename... A> inline void SPSetBy(CChar8* name, const A&... a) {
  // The types in the pack pick the overload of set at compile time, so the wrappers below differ
  // only in the parameter types they fix. The name is looked up afresh on each call and no pointer
  // is kept here. The null test must stay ahead of the call, since p is dereferenced to reach set.
  if (ShaderParam* p = FindShaderParam(name)) p->set(a...);
}
// Bool has a wrapper of its own so that the value reaches set as a Bool; sent through the Int form
// it would select by Int instead.
inline void SPSetBool(CChar8* n, Bool v) { SPSetBy(n, v); }
inline void SPSetInt(CChar8* n, Int v) { SPSetBy(n, v); }
inline void SPSetFlt(CChar8* n, Flt v) { SPSetBy(n, v); }
inline void SPSetVec2(CChar8* n, const Vec2& v) { SPSetBy(n, v); }
inline void SPSetVec(CChar8* n, const Vec& v) { SPSetBy(n, v); }
inline void SPSetVec4(CChar8* n, const Vec4& v) { SPSetBy(n, v); }
inline void SPSetVecI2(CChar8* n, const VecI2& v) { SPSetBy(n, v); }
inline void SPSetVecI(CChar8* n, const VecI& v) { SPSetBy(n, v); }
inline void SPSetVecI4(CChar8* n, const VecI4& v) { SPSetBy(n, v); }
inline void SPSetColor(CChar8* n, const Color& v) { SPSetBy(n, v); }
inline void SPSetMatrix3(CChar8* n, const Matrix3& v) { SPSetBy(n, v); }
inline void SPSetMatrix(CChar8* n, const Matrix& v) { SPSetBy(n, v); }
inline void SPSetMatrix4(CChar8* n, const Matrix4& v) { SPSetBy(n, v); }
// The array forms send pointer and count as one pack, so set receives both in a single call.
// Neither is examined here: a null pointer or a count of zero goes on as given, and the count has
// to match the array behind v.
inline void SPSetVecs(CChar8* n, const Vec* v, Int count) { SPSetBy(n, v, count); }
inline void SPSetVec4s(CChar8* n, const Vec4* v, Int count) { SPSetBy(n, v, count); }
inline void SPSetMatrices(CChar8* n, const Matrix* v, Int count) { SPSetBy(n, v, count); }
// The data comes as a CPtr with no element type, so the size has to come from the caller.
inline void SPSetData(CChar8* n, CPtr v, Int size) { SPSetBy(n, v, size); }

// --- vertices -----------------------------------------------------------------------------------
// The tangent's w is the binormal's sign.
inline void Vtx3DStandardSetNrmTan(Vtx3DStandard& o, const Vec& nrm, const Vec& tan) {
  o.nrm = nrm;
  // With no binormal given there is nothing to derive a sign from, so w is fixed at +1, which
  // stands for a binormal along Cross(nrm, tan). Mirrored texture mapping needs the form below.
  // Neither vector is normalised here.
  o.tan = Vec4(tan, 1.0f);
}
inline void Vtx3DStandardSetNrmTanBin(Vtx3DStandard& o, const Vec& nrm, const Vec& tan, const Vec& bin) {
  o.nrm = nrm;
  // Of bin only its side is kept, not its length or exact direction. With nrm (0,0,1) and tan
  // (1,0,0) the cross product is (0,1,0): a bin of (0,1,0) gives a dot product of 1 and w = 1,
  // while (0,-1,0) gives -1 and w = -1. The comparison is strict, so a zero bin, or one lying in
  // the plane of nrm and tan, gives -1.
  o.tan = Vec4(tan, Dot(Cross(nrm, tan), bin) > 0 ? 1.0f : -1.0f);
}

// --- screen effects -----------------------------------------------------------------------------
inline void RippleFxDraw(RippleFx& o, const Image& image, const Rect* rect) { o.draw(image, rect); }
inline void TitlesFxDraw(TitlesFx& o, const Image& image) { o.draw(image); }
inline void ColorMatrixDraw(ColorMatrix& o, Flt power) { o.draw(power); }

// --- the immediate batcher ---------------------------------------------------------------------
// Four loose Flt of a rectangle are its minimum and maximum corners (an Image
// form reads a point and a size instead).
inline Rect VIRectFromCorners(Flt min_x, Flt min_y, Flt max_x, Flt max_y) { return Rect(min_x, min_y, max_x, max_y); }

// No object is passed, so whatever these setters change is changed on the shared VI and not on
// anything the script owns.
inline void VIShader(ShaderTech* t) { VI.shader(t); }
inline void VICull(Bool on) { VI.cull(on); }
inline void VIColor(const Color& c) { VI.color(c); }
inline void VIImage(const Image* i) { VI.image(i); }
// The point's type selects the overload: Vec2 for the forms ending in 2, Vec for those ending in
// 3. A C before the digit marks a colour passed ahead of the points.
inline void VIDot2(const Vec2& p, Flt r) { VI.dot(p, r); }
inline void VIDot3(const Vec& p, Flt r) { VI.dot(p, r); }
inline void VIDotC2(const Color& c, const Vec2& p, Flt r) { VI.dot(c, p, r); }
inline void VIDotC3(const Color& c, const Vec& p, Flt r) { VI.dot(c, p, r); }
inline void VIRect(const Rect& r) { VI.rect(r); }
inline void VIRectC(const Color& c, const Rect& r) { VI.rect(c, r); }
// The numbers become a Rect first, so this ends in the same call as VIRect: 0, 0, 2, 1 gives
// minimum (0,0) and maximum (2,1). They are not sorted here; the caller gives the minimum corner
// first.
inline void VIRectF(Flt x0, Flt y0, Flt x1, Flt y1) { VI.rect(VIRectFromCorners(x0, y0, x1, y1)); }
inline void VIRectCF(const Color& c, Flt x0, Flt y0, Flt x1, Flt y1) { VI.rect(c, VIRectFromCorners(x0, y0, x1, y1)); }
inline void VIRectL(const Rect& r) { VI.rectL(r); }
inline void VIRectLC(const Color& c, const Rect& r) { VI.rectL(c, r); }
inline void VIRectLF(Flt x0, Flt y0, Flt x1, Flt y1) { VI.rectL(VIRectFromCorners(x0, y0, x1, y1)); }
inline void VIRectLCF(const Color& c, Flt x0, Flt y0, Flt x1, Flt y1) { VI.rectL(c, VIRectFromCorners(x0, y0, x1, y1)); }
inline void VILine2(const Vec2& a, const Vec2& b) { VI.line(a, b); }
inline void VILine3(const Vec& a, const Vec& b) { VI.line(a, b); }
inline void VILineC2(const Color& c, const Vec2& a, const Vec2& b) { VI.line(c, a, b); }
inline void VILineC3(const Color& c, const Vec& a, const Vec& b) { VI.line(c, a, b); }
inline void VILineCC2(const Color& ca, const Color& cb, const Vec2& a, const Vec2& b) { VI.line(ca, cb, a, b); }
// The numbers pair up as (x0,y0) and (x1,y1), and building Vec2 from them selects the 2D line.
inline void VILineF(Flt x0, Flt y0, Flt x1, Flt y1) { VI.line(Vec2(x0, y0), Vec2(x1, y1)); }
inline void VILineCF(const Color& c, Flt x0, Flt y0, Flt x1, Flt y1) { VI.line(c, Vec2(x0, y0), Vec2(x1, y1)); }
// An ending of 2D or 3D means one shape object, while a plain 2 or 3 means separate points. The
// names are close, but the parameter lists are not interchangeable.
inline void VITri2D(const Tri2& t) { VI.tri(t); }
inline void VITri3D(const Tri& t) { VI.tri(t); }
inline void VITri2(const Vec2& a, const Vec2& b, const Vec2& c) { VI.tri(a, b, c); }
inline void VITri3(const Vec& a, const Vec& b, const Vec& c) { VI.tri(a, b, c); }
inline void VITriC2(const Color& col, const Vec2& a, const Vec2& b, const Vec2& c) { VI.tri(col, a, b, c); }
inline void VITriC3(const Color& col, const Vec& a, const Vec& b, const Vec& c) { VI.tri(col, a, b, c); }
inline void VITriCCC2(const Color& ca, const Color& cb, const Color& cc, const Vec2& a, const Vec2& b, const Vec2& c) {
  VI.tri(ca, cb, cc, a, b, c);
}
inline void VITriCCC3(const Color& ca, const Color& cb, const Color& cc, const Vec& a, const Vec& b, const Vec& c) {
  VI.tri(ca, cb, cc, a, b, c);
}
inline void VIQuad2D(const Quad2& q) { VI.quad(q); }
inline void VIQuad3D(const Quad& q) { VI.quad(q); }
// The quad is taken apart and its corners passed in stored order, so this makes the same call as
// VIQuadC2 with those four points. Swapping two of the indices would change the outline or its
// winding.
inline void VIQuadC2D(const Color& c, const Quad2& q) { VI.quad(c, q.p[0], q.p[1], q.p[2], q.p[3]); }
inline void VIQuadC3D(const Color& c, const Quad& q) { VI.quad(c, q.p[0], q.p[1], q.p[2], q.p[3]); }
inline void VIQuad2(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) { VI.quad(a, b, c, d); }
inline void VIQuad3(const Vec& a, const Vec& b, const Vec& c, const Vec& d) { VI.quad(a, b, c, d); }
inline void VIQuadC2(const Color& col, const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  VI.quad(col, a, b, c, d);
}
inline void VIQuadC3(const Color& col, const Vec& a, const Vec& b, const Vec& c, const Vec& d) {
  VI.quad(col, a, b, c, d);
}
// Two colours serve four points here, so their order matters: c0 and c1 must reach VI in the order
// the script gave them.
inline void VIQuadCC2(const Color& c0, const Color& c1, const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
  VI.quad(c0, c1, a, b, c, d);
}
inline void VIQuadCC3(const Color& c0, const Color& c1, const Vec& a, const Vec& b, const Vec& c, const Vec& d) {
  VI.quad(c0, c1, a, b, c, d);
}
// The first four numbers bypass VIRectFromCorners because w and h are a size; read as corners,
// they would become the maximum point.
inline void VIImagePart(Flt x, Flt y, Flt w, Flt h, Flt u0, Flt v0, Flt u1, Flt v1) {
  VI.imagePart(x, y, w, h, u0, v0, u1, v1);
}
inline void VIBillboard(const Color& c, Flt a, Flt b, const Vec& pos, const Vec& vel) { VI.billboard(c, a, b, pos, vel); }
// The vertices are taken by non-const reference and handed on without a copy, so a script has to
// pass vertices it can modify. Their number and type together select the overload of face.
inline void VIFaceSimple3(Vtx3DSimple& a, Vtx3DSimple& b, Vtx3DSimple& c) { VI.face(a, b, c); }
inline void VIFaceSimple4(Vtx3DSimple& a, Vtx3DSimple& b, Vtx3DSimple& c, Vtx3DSimple& d) { VI.face(a, b, c, d); }
inline void VIFaceStandard3(Vtx3DStandard& a, Vtx3DStandard& b, Vtx3DStandard& c) { VI.face(a, b, c); }
inline void VIFaceStandard4(Vtx3DStandard& a, Vtx3DStandard& b, Vtx3DStandard& c, Vtx3DStandard& d) {
  VI.face(a, b, c, d);
}
} // namespace MV::Departure

namespace MV::Bind {
// A joint made by a script is empty by its first member alone: the slide
// limits are written by the joint's creation.
template <> struct PartialDefault<Joint> : std::true_type {
  // `joint` is the first member of a class without bases or virtual
  // operations: it starts the object.
  static_assert(!std::is_polymorphic_v<Joint>);
  // The null is written at the very start of the storage, with the width of the member's own type,
  // so it lands on joint only while that member sits at offset zero. The assertion rules out a
  // virtual table pointer in front of it; a base class with data or a new member placed before
  // joint would shift it without tripping the assertion. The remaining members are not written
  // here, so they must not be read before the joint is created.
  MV_SCRIPT_ACCESS static void build(Ptr at) { ScriptWrite<decltype(Joint::joint)>(at, null); }
};
} // namespace MV::Bind
