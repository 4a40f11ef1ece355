// PhysGroup: bodies made from the static parts of mesh levels, and "PHSG"
// files.
#include <cstring>

#include "base/exit.h"
#include "file/file.h"
#include "mesh/mesh.h"
#include "mesh/mesh_group.h"
#include "physics/phys_body.h"

namespace MV {
namespace {
constexpr Int BODY_MIN_BYTES = 11; // version, two reserved bytes, count, density

// A body of density 0 holding one triangle-mesh part of the mesh, welded.
void AddMeshBody(PhysGroup& group, MeshBase& mesh) {
  mesh.weldVtx(0, 0.0002f, true);
  PhysBody& body = group.bodies.New();
  body.density = 0;
  if (!body.parts.New().createMeshTry(mesh)) Exit("PhysPart::createMesh");
}
} // namespace

PhysGroup& PhysGroup::del() {
  bodies.del();
  return *this;
}

PhysGroup& PhysGroup::create(const MeshLod& lod) {
  MeshBase joined;
  for (Int i = 0; i < lod.parts.elms(); i++) {
    const MeshPart& part = lod.parts[i];
    const MeshBase& m = part.base;
    if ((part.flag & MSHP_NO_PHYS_BODY) || !m.vtxs() || !(m.tris() || m.quads())) continue;
    if (part.flag & MSHP_OWN_PHYS_BODY) {
      MeshBase own(m, ~0u);
      AddMeshBody(*this, own);
    } else joined.add(m, ~0u);
  }
  if (joined.vtxs() && (joined.tris() || joined.quads())) AddMeshBody(*this, joined);
  return *this;
}

PhysGroup& PhysGroup::create(const MeshGroup& group) {
  for (Int i = 0; i < group.meshes.elms(); i++) create(static_cast<const MeshLod&>(group.meshes[i]));
  return *this;
}

Bool PhysGroup::save(File& f) const {
  f.put("PHSG", 4);
  f.cmpUIntV(0);
  f.putByte(0).putInt(bodies.elms());
  Bool ok = true;
  for (Int i = 0; i < bodies.elms(); i++) ok &= bodies[i].saveData(f);
  return ok && f.writeOK();
}

Bool PhysGroup::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  Bool ok = save(f);
  return f.close() && ok;
}

// A bad tag, version or count empties the group; a body that fails ends
// the read with the bodies before it loaded.
Bool PhysGroup::load(File& f) {
  char tag[4];
  Byte reserved;
  Int  n;
  if (!f.get(tag, 4) || std::memcmp(tag, "PHSG", 4) || f.end() || f.decUIntV() != 0 || !f.get(&reserved, 1) ||
      !f.get(&n, 4) || n < 0 || I64(n) * BODY_MIN_BYTES > f.left())
    return del(), false;
  bodies.del();
  bodies.setNum(n);
  for (Int i = 0; i < n; i++)
    if (!bodies[i].loadData(f)) return false;
  return true;
}

Bool PhysGroup::load(const Str& name) {
  File f;
  if (!f.readTry(name)) return del(), false;
  return load(f);
}

PhysGroup& PhysGroup::operator=(const Str& name) {
  if (!load(name)) Exit(name);
  return *this;
}
} // namespace MV
