// PhysBody: a density and an ordered list of physical parts, the unit of
// "PHYS" files; its resource cache _PhysBodies, the counted pointer
// PhysBodyPtr and the accessor PhysBodies. PhysGroup: a list of bodies
// ("PHSG"), made from the parts of a mesh level.
#pragma once
#include "base/cache.h"
#include "base/mems.h"
#include "physics/phys_part.h"

namespace MV {
struct MeshGroup;

struct PhysBody {
  Flt            density = 1;
  Mems<PhysPart> parts;

  PhysBody() = default;
  PhysBody(const PhysBody& src) = default;
  PhysBody& operator=(const PhysBody& src) = default; // parts copied deeply
  PhysBody& del(); // parts freed, density 1

  Bool is() const { return parts.elms() > 0; }

  Flt  area() const;
  Flt  volume() const;
  Flt  mass() const; // density × the sum of part density × part volume
  Bool getBox(Box& box) const; // zero box and false when no part has one
  void draw(const Color& color) const;

  PhysBody& transform(const Matrix& matrix);
  PhysBody& mirrorX();
  PhysBody& mirrorY();
  PhysBody& mirrorZ();

  PhysBody& freeHelperData();
  Bool      adjustStorage(Bool universal, Bool physx, Bool bullet, Bool* changed = null);

  // The file without its tag: version, reserved, count, reserved, density, parts.
  Bool saveData(File& f) const;
  Bool loadData(File& f);
  Bool save(File& f) const; // "PHYS"
  Bool save(const Str& name) const;
  // "PHYS", or "PHSP"/"PHSB" as a body of one part.
  Bool      load(File& f);
  Bool      load(const Str& name);
  // Loads a file and appends its parts (densities averaged).
  Bool      loadAdd(File& f);
  PhysBody& operator=(const Str& name); // load or end the program
};
inline Int Elms(const PhysBody& body) { return body.parts.elms(); }

extern Cache<PhysBody> _PhysBodies;
typedef CachePtr<PhysBody, _PhysBodies> PhysBodyPtr;
extern CountedCache<PhysBody, _PhysBodies> PhysBodies; // PhysBodies(file) is a counted require

struct PhysGroup {
  Mems<PhysBody> bodies;

  PhysGroup() = default;
  ~PhysGroup() { del(); }
  PhysGroup& del();

  // Appends bodies of static mesh parts: one per part flagged
  // MSHP_OWN_PHYS_BODY, one for the rest joined.
  PhysGroup& create(const MeshLod& lod);
  PhysGroup& create(const MeshGroup& group);

  Bool       save(File& f) const; // "PHSG"
  Bool       save(const Str& name) const;
  Bool       load(File& f);
  Bool       load(const Str& name);
  PhysGroup& operator=(const Str& name);
};
inline Int Elms(const PhysGroup& group) { return group.bodies.elms(); }
} // namespace MV
