// PhysPart files: the part body (version 3 written; 0 to 2 read) and the
// "PHSP" file, which "PHSB" names too. Every count is checked against the
// bytes left before anything is allocated for it.
#include <cstring>

#include "base/exit.h"
#include "base/reorder.h"
#include "file/file.h"
#include "mesh/mesh_base.h"
#include "physics/phys_body.h"
#include "physics/phys_mesh.h"
#include "physics/phys_part.h"

namespace MV {
namespace {
constexpr UInt PART_VERSION = 3;
constexpr Int  V0_SHAPE_AREA = 72; // the shape bytes of a version 0 body, whatever the shape
// Bytes of each shape kind's data, by SHAPE_TYPE.
constexpr Int ShapeBytes[SHAPE_NUM] = {0, 12, 24, 16, 24, 72, 12, 16, 32, 32, 32, 36, 44, 24};

// A count of bytes that follow; false when negative or beyond the end.
Bool Count(File& f, Int& n) {
  if (!f.get(&n, 4)) return false;
  return n >= 0 && n <= f.left();
}

Bool V0Shape(File& f, Shape& shape) {
  Int type;
  if (!f.get(&type, 4)) return false;
  Byte t = Byte(type);
  if (t < SHAPE_POINT || t > SHAPE_PLANE) return false;
  Byte area[V0_SHAPE_AREA];
  if (!f.get(area, V0_SHAPE_AREA)) return false;
  Shape s;
  std::memcpy(&s.point, area, UIntPtr(ShapeBytes[t]));
  s.type = SHAPE_TYPE(t);
  shape = s;
  return true;
}

// The mesh forms of a convex or mesh part body of a version.
Bool ReadMesh(File& f, UInt ver, PhysMesh& m) {
  if (ver >= 2) {
    Byte has_universal;
    if (!f.get(&has_universal, 1)) return false;
    if (has_universal) {
      m.universal = new MeshBase;
      if (!m.universal->loadData(f)) return false;
    }
  }
  Int n;
  if (!Count(f, n)) return false;
  m.physxData.setNum(n);
  if (!f.get(m.physxData.data(), n)) return false;
  if (ver >= 3) {
    if (f.end()) return false;
    UInt kind = f.decUIntV();
    if (kind) {
      Int s;
      if (!Count(f, s)) return false;
      if (kind == 1) {
        if (s) {
          Alloc(m.bulletData, s + 16);
          m.bulletSize = s;
          if (!f.get(m.bulletAligned(), s)) return false;
        }
      } else if (!f.skip(s)) return false; // a kind this reader does not know
    }
  }
  return true;
}
} // namespace

Bool PhysPart::saveData(File& f) const {
  f.cmpUIntV(PART_VERSION);
  f.putByte(Byte(_type)).putFlt(density);
  switch (_type) {
    case PHYS_SHAPE: return shape.save(f);
    case PHYS_CONVEX:
    case PHYS_MESH: {
      const PhysMesh* m = physMesh;
      Bool ok = true;
      f.putByte(m && m->universal ? 1 : 0);
      if (m && m->universal) ok = m->universal->saveData(f);
      Int n = m ? m->physxData.elms() : 0;
      f.putInt(n);
      if (n) f.put(m->physxData.data(), n);
      Bool bullet = m && m->bulletData && m->bulletSize > 0;
      f.cmpUIntV(bullet ? 1 : 0);
      if (bullet) f.putInt(m->bulletSize).put(m->bulletAligned(), m->bulletSize);
      return ok && f.writeOK();
    }
    default: return f.writeOK();
  }
}

Bool PhysPart::loadData(File& f) {
  del();
  if (f.end()) return false;
  UInt ver = f.decUIntV();
  if (ver > PART_VERSION) return false;
  if (ver == 0 && !f.skip(1)) return false;
  Byte t;
  Flt  d;
  if (!f.get(&t, 1) || t > PHYS_MESH || !f.get(&d, 4)) return false;
  switch (t) {
    case PHYS_NONE: break;
    case PHYS_SHAPE: {
      Shape s;
      if (!(ver == 0 ? V0Shape(f, s) : s.load(f))) return false;
      shape = s;
      break;
    }
    default: {
      PhysMesh local;
      if (!ReadMesh(f, ver, local)) return false;
      local.type = t;
      local.createRuntimeMesh();
      RegisterPhysMesh(local, physMesh);
      break;
    }
  }
  _type = PHYS_TYPE(t);
  density = d;
  return true;
}

Bool PhysPart::save(File& f) const {
  f.put("PHSP", 4);
  return saveData(f);
}

Bool PhysPart::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  Bool ok = save(f);
  return f.close() && ok;
}

Bool PhysPart::load(File& f) {
  char tag[4];
  if (f.get(tag, 4)) {
    if (!std::memcmp(tag, "PHSP", 4) || !std::memcmp(tag, "PHSB", 4)) return loadData(f);
    if (!std::memcmp(tag, "PHYS", 4)) {
      PhysBody body;
      if (body.loadData(f) && body.is()) {
        del();
        Swap(this, &body.parts[0], sizeof(PhysPart)); // the records exchange: no copy of the mesh
        return true;
      }
    }
  }
  del();
  return false;
}

Bool PhysPart::load(const Str& name) {
  File f;
  if (!f.readTry(name)) {
    del();
    return false;
  }
  return load(f);
}

PhysPart& PhysPart::operator=(const Str& name) {
  if (!load(name)) Exit(name);
  return *this;
}
} // namespace MV
