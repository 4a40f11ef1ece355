// PhysBody: measures, transforms, storage forms, files ("PHYS", or a part
// file as a body of one part) and the resource cache.
#include "physics/phys_body.h"

#include <cstring>

#include "base/cache_loader.h"
#include "base/exit.h"
#include "base/global_order.h"
#include "base/reorder.h"
#include "file/file.h"
#include "math/box.h"

namespace MV {
namespace {
constexpr Int PART_MIN_BYTES = 6; // version, type and density
}

PhysBody& PhysBody::del() {
  parts.del();
  density = 1;
  return *this;
}

Flt PhysBody::area() const {
  Flt a = 0;
  for (Int i = 0; i < parts.elms(); i++) a += parts[i].area();
  return a;
}
Flt PhysBody::volume() const {
  Flt v = 0;
  for (Int i = 0; i < parts.elms(); i++) v += parts[i].volume();
  return v;
}
// A body of density 2 with parts of density 1, volume 3 and density 0.5, volume 4 weighs 2 × (3 +
// 2) = 10. Density 0, as PhysGroup gives its bodies, makes the mass 0.
Flt PhysBody::mass() const {
  Flt m = 0;
  for (Int i = 0; i < parts.elms(); i++) m += parts[i].density * parts[i].volume();
  return density * m;
}

Bool PhysBody::getBox(Box& box) const {
  Bool found = false;
  for (Int i = parts.elms() - 1; i >= 0; i--) {
    Box b;
    if (!parts[i].getBox(b)) continue;
    // The first box found is assigned, not joined, so whatever the caller's box held before cannot
    // widen the result.
    if (found) box |= b;
    else box = b;
    found = true;
  }
  if (!found) box.zero();
  return found;
}

void PhysBody::draw(const Color& color) const {
  for (Int i = 0; i < parts.elms(); i++) parts[i].draw(color);
}

PhysBody& PhysBody::transform(const Matrix& matrix) {
  for (Int i = parts.elms() - 1; i >= 0; i--) parts[i].transform(matrix);
  return *this;
}
PhysBody& PhysBody::mirrorX() {
  for (Int i = parts.elms() - 1; i >= 0; i--) parts[i].mirrorX();
  return *this;
}
PhysBody& PhysBody::mirrorY() {
  for (Int i = parts.elms() - 1; i >= 0; i--) parts[i].mirrorY();
  return *this;
}
PhysBody& PhysBody::mirrorZ() {
  for (Int i = parts.elms() - 1; i >= 0; i--) parts[i].mirrorZ();
  return *this;
}

PhysBody& PhysBody::freeHelperData() {
  for (Int i = 0; i < parts.elms(); i++) parts[i].freeHelperData();
  return *this;
}

// A part that fails does not stop the others, so changed can be true even when the result is
// false.
Bool PhysBody::adjustStorage(Bool universal, Bool physx, Bool bullet, Bool* changed) {
  Bool ok = true, any = false;
  for (Int i = parts.elms() - 1; i >= 0; i--) {
    Bool c = false;
    if (!parts[i].adjustStorage(universal, physx, bullet, &c)) ok = false;
    any |= c;
  }
  if (changed) *changed = any;
  return ok;
}

// Writes no tag, because PhysGroup stores its bodies through this same form. The field order must
// match loadData.
Bool PhysBody::saveData(File& f) const {
  f.cmpUIntV(0);
  f.putByte(0).putInt(parts.elms()).putByte(0).putFlt(density);
  Bool ok = true;
  for (Int i = 0; i < parts.elms(); i++) ok &= parts[i].saveData(f);
  return ok && f.writeOK();
}

// A bad version, or a count the bytes left cannot hold, empties the body;
// a part that fails ends the read with the parts before it loaded.
Bool PhysBody::loadData(File& f) {
  if (f.end() || f.decUIntV() != 0) return del(), false;
  Int  n;
  Flt  d;
  Byte reserved;
  // The count is held against the bytes left before setNum allocates: 1000 parts need at least
  // 6000 bytes. The product is taken in 64 bits because a large count times 6 overflows an Int.
  if (!f.get(&reserved, 1) || !f.get(&n, 4) || n < 0 || !f.get(&reserved, 1) || !f.get(&d, 4) ||
      I64(n) * PART_MIN_BYTES > f.left())
    return del(), false;
  parts.del();
  parts.setNum(n);
  density = d;
  for (Int i = 0; i < n; i++)
    if (!parts[i].loadData(f)) return false;
  return true;
}

Bool PhysBody::save(File& f) const {
  f.put("PHYS", 4);
  return saveData(f);
}

Bool PhysBody::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  Bool ok = save(f);
  // close comes first in the test so that the file is closed even when writing failed.
  return f.close() && ok;
}

Bool PhysBody::load(File& f) {
  char tag[4];
  if (f.get(tag, 4)) {
    if (!std::memcmp(tag, "PHYS", 4)) return loadData(f);
    if (!std::memcmp(tag, "PHSP", 4) || !std::memcmp(tag, "PHSB", 4)) {
      del();
      // A part file has no body density, so the 1 set by del stays.
      if (parts.New().loadData(f)) return true;
      del();
      return false;
    }
  }
  del();
  return false;
}

Bool PhysBody::load(const Str& name) {
  if (ResourceLoader<PhysBody>) return ResourceLoader<PhysBody>(*this, name); // the tests' stand-in
  File f;
  if (!f.readTry(name)) return del(), false;
  return load(f);
}

// An empty body takes the file whole, density included. Otherwise the file is read into a
// temporary, so a failed load leaves this body as it was.
Bool PhysBody::loadAdd(File& f) {
  if (!is()) return load(f);
  PhysBody add;
  if (!add.load(f)) return false;
  if (add.is()) {
    // Each load weighs half, whatever the number of parts: densities 1 and 3 give 2, and a further
    // file of 4 gives 3, not the mean of all three.
    density = (density + add.density) / 2;
    Int at = parts.elms();
    parts.setNum(at + add.parts.elms());
    // Exchanging the bytes hands over the parts' data without a deep copy; the temporary then
    // destroys the empty parts it got in return. This relies on PhysPart holding no pointer into
    // itself.
    for (Int i = 0; i < add.parts.elms(); i++) Swap(&parts[at + i], &add.parts[i], sizeof(PhysPart));
  }
  return true;
}

PhysBody& PhysBody::operator=(const Str& name) {
  if (!load(name)) Exit(name);
  return *this;
}

MV_GLOBAL_ORDER(GlobalOrder::PHYS_BODIES) Cache<PhysBody> _PhysBodies;
CountedCache<PhysBody, _PhysBodies> PhysBodies;
// Exists for its initialiser, which registers the reload handler for "phys" at start-up; the value
// itself is not read.
[[maybe_unused]] static const Bool PhysBodyReloadRegistered = SetReloadHandler("phys", ReloadCounted<PhysBody, _PhysBodies>);
} // namespace MV
