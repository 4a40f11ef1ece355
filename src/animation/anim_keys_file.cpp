// The track block of animation files, written field by field: u16 counts,
// then the key records (orientation 52 bytes, rotation 36, position 28,
// scale 28, 4-component 36). Old versions have fewer arrays and, in
// version 4, one Flt per scale axis.
#include "animation/anim_keys.h"

#include <initializer_list>

#include "file/file.h"

namespace MV {
namespace {
Bool GetF(File& f, Flt& v) { return f.get(&v, 4); }
// The chain stops at the first failed read, leaving the later components unwritten.
Bool GetV(File& f, Vec& v) { return GetF(f, v.x) && GetF(f, v.y) && GetF(f, v.z); }
Bool GetV(File& f, Vec4& v) { return GetF(f, v.x) && GetF(f, v.y) && GetF(f, v.z) && GetF(f, v.w); }
Bool GetO(File& f, Orient& o) { return GetV(f, o.dir) && GetV(f, o.perp); }
Bool GetR(File& f, AxisRoll& r) { return GetV(f, r.axis) && GetF(f, r.roll); }
void PutV(File& f, const Vec& v) { f.putFlt(v.x).putFlt(v.y).putFlt(v.z); }
void PutV(File& f, const Vec4& v) { f.putFlt(v.x).putFlt(v.y).putFlt(v.z).putFlt(v.w); }
// The order of time, value, tangent must match GetKey below: 4 + 4 * 12 = 52 bytes here.
void PutKey(File& f, const AnimKeys::Orn& k) { f.putFlt(k.time), PutV(f, k.orn.dir), PutV(f, k.orn.perp), PutV(f, k.tan.dir), PutV(f, k.tan.perp); }
void PutKey(File& f, const AnimKeys::Rot& k) {
  f.putFlt(k.time), PutV(f, k.rot.axis), f.putFlt(k.rot.roll), PutV(f, k.tan.axis), f.putFlt(k.tan.roll);
}
void PutKey(File& f, const AnimKeys::Pos& k) { f.putFlt(k.time), PutV(f, k.pos), PutV(f, k.tan); }
void PutKey(File& f, const AnimKeys::Scale& k) { f.putFlt(k.time), PutV(f, k.scale), PutV(f, k.tan); }
void PutKey(File& f, const AnimKeys::Vec4Key& k) { f.putFlt(k.time), PutV(f, k.value), PutV(f, k.tan); }

template <typename K> void PutKeys(File& f, const Mems<K>& keys) {
  for (Int i = 0; i < keys.elms(); i++) PutKey(f, keys[i]);
}
// After a failed read the array still has n elements, the unread ones without file data, so a
// false result means the keys must not be used.
template <typename K> Bool GetKeys(File& f, Mems<K>& keys, UShort n) {
  keys.setNum(n);
  for (Int i = 0; i < n; i++)
    if (!GetKey(f, keys[i])) return false;
  return true;
}
// Version 4 scale keys: one Flt for all three axes, value and tangent.
Bool GetScale4(File& f, AnimKeys::Scale& k) {
  // This record is 12 bytes: time, value, tangent. A value of 0.5 becomes (0.5, 0.5, 0.5).
  Flt s, t;
  if (!GetF(f, k.time) || !GetF(f, s) || !GetF(f, t)) return false;
  k.scale.set(s, s, s), k.tan.set(t, t, t);
  return true;
}
} // namespace

Bool GetKey(File& f, AnimKeys::Orn& k) { return GetF(f, k.time) && GetO(f, k.orn) && GetO(f, k.tan); }
Bool GetKey(File& f, AnimKeys::Rot& k) { return GetF(f, k.time) && GetR(f, k.rot) && GetR(f, k.tan); }
Bool GetKey(File& f, AnimKeys::Pos& k) { return GetF(f, k.time) && GetV(f, k.pos) && GetV(f, k.tan); }
Bool GetKey(File& f, AnimKeys::Scale& k) { return GetF(f, k.time) && GetV(f, k.scale) && GetV(f, k.tan); }
Bool GetKey(File& f, AnimKeys::Vec4Key& k) { return GetF(f, k.time) && GetV(f, k.value) && GetV(f, k.tan); }

Bool AnimKeys::saveData(File& f) const {
  // Counts are stored in 16 bits: 70000 would be written as 4464 and the reader would lose its
  // place. All five are checked before the first byte goes out.
  for (Int n : {orns.elms(), rots.elms(), poss.elms(), scales.elms(), vec4s.elms()})
    if (n > 0xFFFF) return false;
  // All counts come before the keys, which lets loadData work out the size of the whole block
  // before it allocates.
  f.putUShort(UShort(orns.elms())).putUShort(UShort(rots.elms())).putUShort(UShort(poss.elms()));
  f.putUShort(UShort(scales.elms())).putUShort(UShort(vec4s.elms()));
  PutKeys(f, orns), PutKeys(f, rots), PutKeys(f, poss), PutKeys(f, scales), PutKeys(f, vec4s);
  // The result of the single writes is not looked at; one query at the end covers them.
  return f.writeOK();
}

Bool AnimKeys::loadData(File& f, UInt version) {
  // The old keys go first, so a failed load does not leave the previous track in place.
  del();
  UShort n[5] = {};
  // Any version below 4 is read as three arrays. The counts not read stay 0 and add nothing to the
  // size below.
  const Int arrays = version >= 5 ? 5 : version == 4 ? 4 : 3;
  for (Int i = 0; i < arrays; i++)
    if (!f.get(&n[i], 2)) return false;
  // Version 4 with counts 2, 0, 1, 3 needs 2 * 52 + 28 + 3 * 12 = 168 bytes. A damaged count is
  // thus turned down before any array is sized by it.
  const I64 need = I64(n[0]) * 52 + I64(n[1]) * 36 + I64(n[2]) * 28 + I64(n[3]) * (version >= 5 ? 28 : 12) + I64(n[4]) * 36;
  if (need > f.left()) return false;
  if (!GetKeys(f, orns, n[0]) || !GetKeys(f, rots, n[1]) || !GetKeys(f, poss, n[2])) return false;
  if (version >= 5) return GetKeys(f, scales, n[3]) && GetKeys(f, vec4s, n[4]);
  // Only version 4 has scales to read here; for older versions n[3] is 0, so the array is empty
  // and the loop does not run.
  scales.setNum(n[3]);
  for (Int i = 0; i < n[3]; i++)
    if (!GetScale4(f, scales[i])) return false;
  return true;
}
} // namespace MV
