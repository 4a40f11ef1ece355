/*
 * Packs unit vectors into four signed bytes and turns the signed and unsigned forms back into
 * vectors; a tangent's fourth byte keeps the binormal's side, so unpacking can rebuild it from the
 * normal.
 */
#include "graphics/vtx_pack.h"

#include "math/scalar.h"

namespace MV {
namespace {
using VtxPackDetail::BinormalAgainst;
using VtxPackDetail::PackComponent;
using VtxPackDetail::TangentVector;

Vec Binormal(const Vec& t, const Vec* nrm, Flt sign) { return nrm ? Cross(*nrm, t) * sign : PerpN(t); }
} // namespace

VecSB4 NrmToSByte4(const Vec& n) {
  // 1 becomes 255 - 128 = 127, -1 becomes -128, and 0 becomes 127 - 128 = -1, so zero does not
  // come back exactly.
  return VecSB4{I8(PackComponent(n.x) - 128), I8(PackComponent(n.y) - 128), I8(PackComponent(n.z) - 128), 0};
}

Vec UByte4ToNrm(const Byte* b) {
  Vec v(b[0] * (2.0f / 255) - 1, b[1] * (2.0f / 255) - 1, b[2] * (2.0f / 255) - 1);
  v.normalize();
  return v;
}
Vec SByte4ToNrm(const Byte* b) {
  const I8* s = reinterpret_cast<const I8*>(b);
  Vec v((s[0] + 128) * (2.0f / 255) - 1, (s[1] + 128) * (2.0f / 255) - 1, (s[2] + 128) * (2.0f / 255) - 1);
  v.normalize();
  return v;
}

VecSB4 PackTangentS(const Vec* tan, const Vec* bin, const Vec* nrm) {
  Vec v;
  if (!TangentVector(tan, bin, nrm, v)) return VecSB4{0, 0, 0, 0};
  VecSB4 r = NrmToSByte4(v);
  r.w = BinormalAgainst(tan, bin, nrm) ? -128 : 127;
  return r;
}

void UnpackTangent(const Byte* bytes, Vec* tan, Vec* bin, const Vec* nrm) {
  Vec t = UByte4ToNrm(bytes);
  if (tan) *tan = t;
  // The top bit decides: 255 gives +1, 0 gives -1; without a normal the sign has no effect.
  if (bin) *bin = Binormal(t, nrm, (bytes[3] & 0x80) ? 1.0f : -1.0f);
}
void UnpackTangentS(const Byte* bytes, Vec* tan, Vec* bin, const Vec* nrm) {
  Vec t = SByte4ToNrm(bytes);
  if (tan) *tan = t;
  if (bin) *bin = Binormal(t, nrm, I8(bytes[3]) >= 0 ? 1.0f : -1.0f);
}
} // namespace MV
