// Unit vectors packed into four bytes for compressed vertices: normals as
// unsigned (UBYTE4N) or signed bytes, tangents with the binormal's sign in
// the fourth byte.
#pragma once
#include "math/scalar.h"
#include "math/vec.h"
#include "math/vec_int.h"

namespace MV {
struct VecSB4 { I8 x, y, z, w; }; // four signed bytes

// Inline, as building render buffers packs every vertex through them.
namespace VtxPackDetail {
// round((c + 1) * 127.49999); far-off values keep to the bytes' range of
// ints instead of overflowing the conversion.
inline Int PackComponent(Flt c) { return Round(Dbl(Mid(c, -4.0f, 4.0f) + 1) * 127.49999); }
inline Bool TangentVector(const Vec* tan, const Vec* bin, const Vec* nrm, Vec& v) {
  if (tan) { v = *tan; return true; }
  if (bin && nrm) { v = Cross(*bin, *nrm); return true; }
  return false;
}
inline Bool BinormalAgainst(const Vec* tan, const Vec* bin, const Vec* nrm) {
  return tan && bin && nrm && Dot(Cross(*bin, *nrm), *tan) < 0;
}
} // namespace VtxPackDetail

// x, y, z each round((c + 1) * 127.49999), then 128 (signed: minus 128, then 0).
inline VecB4 NrmToUByte4(const Vec& n) {
  using VtxPackDetail::PackComponent;
  return VecB4(Byte(PackComponent(n.x)), Byte(PackComponent(n.y)), Byte(PackComponent(n.z)), 128);
}
VecSB4 NrmToSByte4(const Vec& n);
// c = byte * 2/255 - 1 (signed: (byte + 128) * 2/255 - 1) for x, y, z, normalised.
Vec UByte4ToNrm(const Byte* bytes);
Vec SByte4ToNrm(const Byte* bytes);

// The tangent (or Cross(bin, nrm) without one) as a normal; the fourth byte
// 0 (signed: -128) when all three are given and the binormal points against
// Cross(nrm, tan), else 255 (127). No vector at all: 128 four times (zeros).
inline VecB4 PackTangent(const Vec* tan, const Vec* bin, const Vec* nrm) {
  Vec v;
  if (!VtxPackDetail::TangentVector(tan, bin, nrm, v)) return VecB4(128);
  VecB4 r = NrmToUByte4(v);
  r.w = VtxPackDetail::BinormalAgainst(tan, bin, nrm) ? 0 : 255;
  return r;
}
VecSB4 PackTangentS(const Vec* tan, const Vec* bin, const Vec* nrm);
// The tangent into tan; the binormal as Cross(nrm, tangent) with the stored
// sign, or a unit vector perpendicular to the tangent without a normal.
void UnpackTangent(const Byte* bytes, Vec* tan, Vec* bin, const Vec* nrm);
void UnpackTangentS(const Byte* bytes, Vec* tan, Vec* bin, const Vec* nrm);
} // namespace MV
