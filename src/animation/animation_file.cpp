// The "ANIM" file: magic, version (5 written, 0..5 read), counts, flags,
// length, the root track (from version 3), bone tracks and events, written
// field by field. Counts are checked against the bytes left before anything
// is allocated and a file that ends early is refused.
#include "animation/animation.h"

#include <cstring>

#include "base/cache_loader.h"
#include "file/file.h"

namespace MV {
namespace {
constexpr UInt ANIM_VERSION = 5;

// A name of `size` bytes (32, or 16 in old files), always zero-terminated.
Bool GetName(File& f, Char8 (&name)[32], Int size) {
  std::memset(name, 0, sizeof(name));
  if (!f.get(name, size)) return false;
  name[31] = 0;
  return true;
}

template <typename K> Bool GetOldKeys(File& f, Mems<K>& keys, UShort n, Int size) {
  if (I64(n) * size > f.left()) return false;
  keys.setNum(n);
  for (Int i = 0; i < n; i++)
    if (!GetKey(f, keys[i])) return false;
  return true;
}

// Bone tracks of versions 0..2: counts, a 16-byte name, the keys.
Bool GetOldBone(File& f, AnimBone& b, UInt version) {
  UShort orns = 0, rots = 0, poss = 0;
  if (!f.get(&orns, 2)) return false;
  if (version == 2 && !f.get(&rots, 2)) return false;
  if (version >= 1 && !f.get(&poss, 2)) return false;
  return GetName(f, b.name, 16) && GetOldKeys(f, b.orns, orns, 52) && GetOldKeys(f, b.rots, rots, 36) &&
         GetOldKeys(f, b.poss, poss, 28);
}
} // namespace

Bool Animation::save(File& f) const {
  if (bones.elms() > 0xFFFF || events.elms() > 0xFFFF) return false;
  f.put("ANIM", 4);
  f.cmpUIntV(ANIM_VERSION);
  f.putUShort(UShort(bones.elms())).putUShort(UShort(events.elms())).putUShort(flags).putFlt(_length);
  if (!keys.saveData(f)) return false;
  for (Int i = 0; i < bones.elms(); i++) {
    f.put(bones[i].name, 32);
    if (!bones[i].saveData(f)) return false;
  }
  for (Int i = 0; i < events.elms(); i++) f.put(events[i].name, 32), f.putFlt(events[i].time);
  return f.writeOK();
}

Bool Animation::load(File& f) {
  del();
  char magic[4];
  if (!f.get(magic, 4) || std::memcmp(magic, "ANIM", 4)) return false;
  const UInt ver = f.decUIntV();
  if (ver > ANIM_VERSION) return false;
  Byte   skip;
  UShort nb = 0, ne = 0, fl = 0;
  if (ver <= 1 && !f.get(&skip, 1)) return false;
  if (!f.get(&nb, 2) || !f.get(&ne, 2) || !f.get(&fl, 2) || !f.get(&_length, 4)) return del(), false;
  flags = Byte(fl); // only the low byte has a meaning
  const Bool blocks = ver >= 3;
  // The smallest each track and event can be.
  const I64 track_min = blocks ? 32 + (ver >= 5 ? 10 : ver == 4 ? 8 : 6) : 2 + 16 + (ver >= 1 ? 2 : 0) + (ver == 2 ? 2 : 0);
  if (I64(nb) * track_min + I64(ne) * (blocks ? 36 : 20) > f.left()) return del(), false;
  if (blocks && !keys.loadData(f, ver)) return del(), false;
  bones.setNum(nb);
  for (Int i = 0; i < nb; i++) {
    AnimBone& b = bones[i];
    if (blocks ? !(GetName(f, b.name, 32) && b.loadData(f, ver)) : !GetOldBone(f, b, ver)) return del(), false;
  }
  events.setNum(ne);
  for (Int i = 0; i < ne; i++)
    if (!GetName(f, events[i].name, blocks ? 32 : 16) || !f.get(&events[i].time, 4)) return del(), false;
  return true;
}

Bool Animation::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  save(f);
  return f.flush();
}

Bool Animation::load(const Str& name) {
  if (ResourceLoader<Animation>) return ResourceLoader<Animation>(*this, name); // the tests' stand-in
  File f;
  if (!f.readTry(name)) return del(), false;
  return load(f);
}
} // namespace MV
