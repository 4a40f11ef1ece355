// The "SKEL" file: magic, version (2 written; 0 and 1 read with 16-byte
// names), u16 counts, then bone and point records written field by field.
// Counts are checked against the bytes left before anything is allocated,
// and a file that ends early is refused.
#include "animation/skeleton.h"

#include <cstring>

#include "base/cache_loader.h"
#include "file/file.h"

namespace MV {
namespace {
constexpr UInt SKEL_VERSION = 2;

Bool GetVec(File& f, Vec& v) { return f.get(&v.x, 4) && f.get(&v.y, 4) && f.get(&v.z, 4); }
void PutVec(File& f, const Vec& v) { f.putFlt(v.x).putFlt(v.y).putFlt(v.z); }

// A name of `size` bytes (32 now, 16 in old files), always zero-terminated.
Bool GetName(File& f, Char8 (&name)[32], Int size) {
  // Clearing the whole field first leaves bytes 16 to 31 zero after a 16-byte name is read.
  std::memset(name, 0, sizeof(name));
  if (!f.get(name, size)) return false;
  // A 32-byte name can fill the field; its last byte is given up for the terminator.
  name[31] = 0;
  return true;
}

// The order and widths must match save. They add up to 36 + 32 + 4 + 12 = 84 bytes, or 68 with a
// 16-byte name.
Bool GetBone(File& f, SkelBone& b, Int name_size) {
  return GetVec(f, b.dir) && GetVec(f, b.perp) && GetVec(f, b.pos) && GetName(f, b.name, name_size) &&
         f.get(&b.parent, 1) && f.get(&b.flag, 1) && f.get(b._padding, 2) && f.get(&b.length, 4) &&
         f.get(&b.width, 4) && f.get(&b.frac, 4);
}
Bool GetPoint(File& f, SkelPoint& p, Int name_size) {
  return GetVec(f, p.dir) && GetVec(f, p.perp) && GetVec(f, p.pos) && GetName(f, p.name, name_size) &&
         f.get(&p.bone, 1) && f.get(p._padding, 3);
}
} // namespace

Bool Skeleton::save(File& f) const {
  // The counts are stored in 16 bits, so 65536 would be written as 0. The test comes before the
  // first byte goes out.
  if (bones.elms() > 0xFFFF || points.elms() > 0xFFFF) return false;
  f.put("SKEL", 4);
  f.cmpUIntV(SKEL_VERSION);
  f.putUShort(UShort(bones.elms())).putUShort(UShort(points.elms()));
  for (Int i = 0; i < bones.elms(); i++) {
    const SkelBone& b = bones[i];
    PutVec(f, b.dir), PutVec(f, b.perp), PutVec(f, b.pos);
    f.put(b.name, 32);
    f.putByte(b.parent).putByte(b.flag).put(b._padding, 2);
    f.putFlt(b.length).putFlt(b.width).putFlt(b.frac);
  }
  for (Int i = 0; i < points.elms(); i++) {
    const SkelPoint& p = points[i];
    PutVec(f, p.dir), PutVec(f, p.perp), PutVec(f, p.pos);
    f.put(p.name, 32);
    f.putByte(p.bone).put(p._padding, 3);
  }
  // The single writes go unchecked; an error in one of them shows up here.
  return f.writeOK();
}

Bool Skeleton::load(File& f) {
  // Emptied first, so a refused header leaves an empty skeleton and not the old one.
  del();
  char magic[4];
  if (!f.get(magic, 4) || std::memcmp(magic, "SKEL", 4)) return false;
  UInt ver = f.decUIntV();
  if (ver > SKEL_VERSION) return false;
  Byte   skip8;
  UShort nb = 0, np = 0, skip16;
  // Version 0 has one extra byte before the counts, version 1 two extra bytes after them; both are
  // read and dropped.
  if (ver == 0 && !f.get(&skip8, 1)) return false;
  if (!f.get(&nb, 2) || !f.get(&np, 2)) return false;
  if (ver == 1 && !f.get(&skip16, 2)) return false;
  const Int name_size = ver == 2 ? 32 : 16, bone_size = ver == 2 ? 84 : 68, point_size = ver == 2 ? 72 : 56;
  // Two bones and one point in version 2 need 2 * 84 + 72 = 240 bytes. Bytes beyond the need are
  // accepted.
  if (I64(nb) * bone_size + I64(np) * point_size > f.left()) return false;
  bones.setNum(nb);
  points.setNum(np);
  for (Int i = 0; i < nb; i++)
    if (!GetBone(f, bones[i], name_size)) return del(), false;
  for (Int i = 0; i < np; i++)
    if (!GetPoint(f, points[i], name_size)) return del(), false;
  return true;
}

Bool Skeleton::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  return save(f) && f.flush();
}

Bool Skeleton::load(const Str& name) {
  if (ResourceLoader<Skeleton>) return ResourceLoader<Skeleton>(*this, name); // the tests' stand-in
  File f;
  // An unreadable file also leaves the skeleton empty, as a refused one does.
  if (!f.readTry(name)) return del(), false;
  return load(f);
}
} // namespace MV
